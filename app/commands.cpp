/*
 * Defines the command tables and the lookups over them. The tables are built on first use and then
 * kept for the whole run; the menu bar copies some of its rows from the document commands, so that
 * both places offer the same command. Rows and code meet only through the action string: a row
 * names an action, a panel registers a handler under that name, and Handlers::run brings the two
 * together with the row's argument.
 */
#include "app/commands.h"

#include <cctype>
#include <stdexcept>

#include "app/input_shortcuts.h"

// N_() marks a label for the message catalogue; it is translated where shown.
#define N_(s) s

namespace kelvaro::commands {

namespace {

// Not the same as a null predicate: inside a submenu null inherits the parent's rule, while this
// one overrides it and keeps the item enabled.
bool always(const State&) { return true; }
bool document_selected(const State& s) { return s.document_selected; }
bool any_document(const State& s) { return s.any_document; }
bool any_dictionary(const State& s) { return s.any_dictionary; }
bool dictionary_removable(const State& s) { return s.dictionary_removable; }

// A row that runs the handler of its own id.
Command item(std::string id, std::string label, char mnemonic, Predicate enabled_when = always,
             std::string accelerator = {}, int shortcut = 0) {
    Command row;
    row.id = std::move(id);
    // Copied from the row, because the parameter has already been moved from.
    row.action = row.id;
    row.label = std::move(label);
    row.mnemonic = mnemonic;
    row.accelerator = std::move(accelerator);
    row.shortcut = shortcut;
    row.enabled_when = enabled_when;
    return row;
}

// A row of its own that runs the handler of another.
Command running(Command row, std::string action) {
    // The id stays as it was, so find can still tell the two rows apart: "file.new" runs the
    // handler of "document.add".
    row.action = std::move(action);
    return row;
}

// The action stays empty, so Handlers::run returns false for such a row without looking for a
// handler.
Command submenu(std::string id, std::string label, char mnemonic, Predicate enabled_when, std::vector<Command> items) {
    Command row;
    row.id = std::move(id);
    row.label = std::move(label);
    row.mnemonic = mnemonic;
    row.enabled_when = enabled_when;
    row.submenu = std::move(items);
    return row;
}

Command separator(std::string id) {
    // With no label the row counts as a separator; the id only gives it a name in the table.
    Command row;
    row.id = std::move(id);
    return row;
}

// A row per format, all running the handler of `parent_id`, each with its
// own argument; the row's id ends in the format's key.
Command format_item(const std::string& parent_id, const std::string& key, const char* label, char mnemonic,
                    Argument argument, const char* accelerator = "") {
    Command row;
    // For the parent "document.import" and the key "txt" the id is "document.import.txt", while
    // the action stays "document.import". One handler thus serves all the formats and tells them
    // apart by the argument.
    row.id = parent_id + "." + key;
    row.label = label;
    row.mnemonic = mnemonic;
    row.accelerator = accelerator;
    row.enabled_when = nullptr;  // as the submenu
    row.action = parent_id;
    row.argument = argument;
    return row;
}

// The export formats' rows that the menus list.
std::vector<Command> export_format_items(const std::string& parent_id) {
    std::vector<Command> items;
    // Follows the order of FORMATS, so that table also sets the order of the menu. A format
    // without the in_export_menus flag gets no row.
    for (const auto& format : document_export::FORMATS)
        if (format.in_export_menus)
            items.push_back(
                format_item(parent_id, std::string(format.key), format.label, format.mnemonic, format.format));
    return items;
}

std::vector<Command> import_items() {
    const auto& package = document_export::row_of(document_export::Format::Kvz);
    return {
        format_item("document.import", std::string(package.key), package.label, package.mnemonic,
                    ImportSource::Packages),
        // Every received format; Ctrl+O imports a text, what a transcriber receives most.
        format_item("document.import", "txt", N_("TXT"), 'T', ImportSource::ReceivedFiles, "Ctrl+O"),
    };
}

std::vector<Command> export_items() {
    auto items = export_format_items("document.export");
    items.push_back(separator("document.export.separator"));
    const auto& proof = document_export::row_of(document_export::Format::ProofCopy);
    // Unlike the format rows above it, this one has an action of its own and carries no argument.
    // The null predicate makes it follow the Export submenu.
    items.push_back(item("document.export.proof_copy", proof.label, proof.mnemonic, nullptr));
    return items;
}

std::vector<Command> export_all_items() { return export_format_items("document.export_all"); }

}  // namespace

const std::vector<Command>& document_commands() {
    // Static, so the addresses of the rows stay valid until the program ends; menus keep pointers
    // to them. A row's accelerator text is for the menu bar and its key code is for the document
    // list, which is why Check Readings gives F7 in both forms.
    static const std::vector<Command> rows = {
        item("document.open", N_("Open"), 'O', document_selected),
        item("document.delete", N_("Delete"), 'D', document_selected, {}, input_shortcuts::DELETE_KEY_CODE),
        item("document.delete_all", N_("Delete All"), 'T', any_document),
        item("document.add", N_("Add"), 'A'),
        item("document.rename", N_("Rename"), 'R', document_selected, {}, input_shortcuts::F2_KEY_CODE),
        submenu("document.import", N_("Import"), 'I', always, import_items()),
        submenu("document.export", N_("Export"), 'E', document_selected, export_items()),
        submenu("document.export_all", N_("Export All"), 'L', any_document, export_all_items()),
        item("document.check_readings", N_("Check Readings"), 'K', always, "F7", input_shortcuts::F7_KEY_CODE),
    };
    return rows;
}

const std::vector<Command>& dictionary_commands() {
    static const std::vector<Command> rows = {
        item("dictionary.edit", N_("Edit"), 'E', any_dictionary),
        item("dictionary.delete", N_("Delete"), 'D', dictionary_removable),
        item("dictionary.rename", N_("Rename"), 'R', dictionary_removable),
        item("dictionary.add", N_("Add"), 'A'),
        item("dictionary.import", N_("Import"), 'I'),
        item("dictionary.export", N_("Export"), 'X', any_dictionary),
    };
    return rows;
}

const std::vector<Menu>& menu_bar() {
    // The lambda runs once, on the first call. The rows taken from the document commands are
    // copies, so a pointer found in the menu bar differs from the one found in document_commands,
    // though id and action are equal. Each id passed to find here must exist in that table, since
    // the result is dereferenced.
    static const std::vector<Menu> menus = [] {
        const auto& documents = document_commands();
        return std::vector<Menu>{
            {"file",
             N_("File"),
             'F',
             {
                 running(item("file.new", N_("New"), 'N', always, "Ctrl+N"), "document.add"),
                 *find(documents, "document.import"),
                 item("file.save_and_export_braille", N_("Save and Export Braille"), 'S', always, "Ctrl+S"),
                 *find(documents, "document.export"),
                 *find(documents, "document.export_all"),
                 separator("file.separator"),
                 item("file.exit", N_("Exit"), 'X'),
             }},
            {"edit",
             N_("Edit"),
             'E',
             {
                 item("edit.undo", N_("Undo"), 'U', always, "Ctrl+Z"),
                 item("edit.redo", N_("Redo"), 'R', always, "Ctrl+Y"),
                 separator("edit.separator.clipboard"),
                 item("edit.cut", N_("Cut"), 'T', always, "Ctrl+X"),
                 item("edit.copy", N_("Copy"), 'C', always, "Ctrl+C"),
                 item("edit.paste", N_("Paste"), 'P', always, "Ctrl+V"),
                 item("edit.select_all", N_("Select All"), 'A', always, "Ctrl+A"),
                 separator("edit.separator.find"),
                 item("edit.find", N_("Find..."), 'F', always, "Ctrl+F"),
                 item("edit.find_next", N_("Find Next"), 'N', always, "F3"),
                 item("edit.replace", N_("Replace..."), 'E', always, "Ctrl+H"),
                 item("edit.go_to", N_("Go To..."), 'G', always, "Ctrl+G"),
             }},
            {"convert",
             N_("Convert"),
             'C',
             {
                 item("convert.convert", N_("Convert"), 'C', always, "Ctrl+Enter"),
                 *find(documents, "document.check_readings"),
             }},
            // D is the dictionary choice's own letter in the window.
            {"dictionary", N_("Dictionary"), 'I', dictionary_commands()},
            {"help",
             N_("Help"),
             'H',
             {
                 item("help.guide", N_("User Guide"), 'U', always, "F1"),
                 item("help.website", N_("Solvane Website"), 'S'),
                 separator("help.separator"),
                 item("help.about", N_("About"), 'A'),
             }},
        };
    }();
    return menus;
}

void Handlers::add(const std::string& action, std::function<void()> handler) {
    // Wrapped so that handlers with and without an argument share one map; the argument is
    // dropped.
    add_with_argument(action, [handler = std::move(handler)](const Argument&) { handler(); });
}

void Handlers::add_with_argument(const std::string& action, Handler handler) {
    // emplace does not replace an existing entry, so the first handler is still in place when this
    // throws.
    if (!handlers_.emplace(action, std::move(handler)).second)
        throw std::logic_error("two handlers for the command " + action);
}

// The test for an action comes first, so submenus and separators end here with false.
bool Handlers::run(const Command& command) const { return command.runs() && run(command.action, command.argument); }

bool Handlers::run(const std::string& action, const Argument& argument) const {
    const auto it = handlers_.find(action);
    // False means that nothing was registered under this action; a handler's own outcome is not
    // reported.
    if (it == handlers_.end()) return false;
    it->second(argument);
    return true;
}

// Searches depth first and in menu order, testing a row before its submenu. The pointer leads into
// the given vector and is valid only while that vector lives unchanged.
const Command* find(const std::vector<Command>& rows, const std::string& id) {
    for (const auto& row : rows) {
        if (row.id == id) return &row;
        if (const Command* inner = find(row.submenu, id)) return inner;
    }
    return nullptr;
}

const Command* find_in_menu_bar(const std::string& id) {
    for (const auto& menu : menu_bar())
        if (const Command* row = find(menu.rows, id)) return row;
    return nullptr;
}

const Command* for_accelerator(const std::string& accelerator) {
    // Most rows have no accelerator, and without this test an empty string would match the first
    // of them.
    if (accelerator.empty()) return nullptr;
    for (const auto& menu : menu_bar())
        for (const auto& row : menu.rows)
            if (row.accelerator == accelerator) return &row;
    return nullptr;
}

const Command* for_shortcut(const std::vector<Command>& rows, int key_code) {
    // Zero marks a row without a key, so it must not be searched for: it would match the first
    // such row.
    if (key_code == 0) return nullptr;
    for (const auto& row : rows)
        if (row.shortcut == key_code) return &row;
    return nullptr;
}

std::vector<std::string> labels(const std::vector<Command>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows)
        if (!row.separator()) result.push_back(row.label);
    return result;
}

std::string with_mnemonic(const std::string& label, char mnemonic) {
    // The cast is needed because the label is UTF-8: where char is signed, bytes from 0x80 up are
    // negative, which tolower and isalnum do not accept.
    const auto wanted = std::tolower(static_cast<unsigned char>(mnemonic));
    auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    // The letter at the start of a word reads best; any other place will do.
    std::size_t at = std::string::npos;
    // The first pass accepts only the start of a word, the second any position. "Find Next" with
    // 'N' becomes "Find &Next", not "Fi&nd Next"; "Delete All" with 'T' has no word starting with
    // T, so the second pass gives "Dele&te All".
    for (int pass = 0; pass < 2 && at == std::string::npos && mnemonic != 0; ++pass)
        for (std::size_t i = 0; i < label.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(label[i])) == wanted &&
                (pass == 1 || i == 0 || !letter(label[i - 1]))) {
                at = i;
                break;
            }
    std::string result;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // The marker goes in before its letter, while a literal "&" is written twice so that the
        // menu shows it: "A & B" with 'B' becomes "A && &B".
        if (i == at) result += '&';
        result += label[i];
        if (label[i] == '&') result += '&';
    }
    // Reached with no position only after both passes failed, or when there is no mnemonic, which
    // adds nothing. The letter is shown in upper case whatever its case in the table.
    if (at == std::string::npos && mnemonic != 0) {
        result += "(&";
        result += static_cast<char>(std::toupper(static_cast<unsigned char>(mnemonic)));
        result += ')';
    }
    return result;
}

}  // namespace kelvaro::commands
