#include "app/commands.h"

#include "app/action_menu.h"
#include "app/input_shortcuts.h"

// N_() marks a label for the message catalogue; it is translated where shown.
#define N_(s) s

namespace kelvaro::commands {

namespace {

bool always(const State&) { return true; }
bool document_selected(const State& s) { return s.document_selected; }
bool any_document(const State& s) { return s.any_document; }
bool any_dictionary(const State& s) { return s.any_dictionary; }
bool dictionary_removable(const State& s) { return s.dictionary_removable; }

using FormatAction = void (Target::*)(const std::string&);

// One item per format; the label in lower case is the format's key.
std::vector<Command> format_items(const std::string& parent_id, const std::vector<std::string>& format_labels,
                                  FormatAction action) {
    std::vector<Command> items;
    for (const auto& label : format_labels) {
        const std::string key = action_menu::format_key(label);
        std::string id = parent_id;
        id.append(".").append(key);
        items.push_back({std::move(id), label, 0, nullptr, [action, key](Target& t) { (t.*action)(key); }, {}});
    }
    return items;
}

}  // namespace

const std::vector<Command>& document_commands() {
    static const std::vector<Command> rows = [] {
        const std::vector<std::string> import_formats = {N_("KVZ"), N_("TXT")};
        const std::vector<std::string> export_formats = {N_("KVZ"), N_("BRL"), N_("BRF"), N_("PEF")};
        auto export_items = format_items("document.export", export_formats, &Target::on_export_document);
        export_items.push_back({"document.export.separator", "", 0, nullptr, {}, {}});
        export_items.push_back({"document.export.proof_copy",
                                N_("Proof Copy (HTML)"),
                                0,
                                nullptr,
                                [](Target& t) { t.on_export_proof_copy(); },
                                {}});
        return std::vector<Command>{
            {"document.open", N_("Open"), 0, document_selected, [](Target& t) { t.on_open_document(); }, {}},
            {"document.delete",
             N_("Delete"),
             input_shortcuts::DELETE_KEY_CODE,
             document_selected,
             [](Target& t) { t.on_delete_document(); },
             {}},
            {"document.delete_all",
             N_("Delete All"),
             0,
             any_document,
             [](Target& t) { t.on_delete_all_documents(); },
             {}},
            {"document.add", N_("Add"), 0, always, [](Target& t) { t.on_add_document(); }, {}},
            {"document.rename",
             N_("Rename"),
             input_shortcuts::F2_KEY_CODE,
             document_selected,
             [](Target& t) { t.on_rename_document(); },
             {}},
            {"document.import",
             N_("Import"),
             0,
             always,
             {},
             format_items("document.import", import_formats, &Target::on_import_document)},
            {"document.export", N_("Export"), 0, document_selected, {}, std::move(export_items)},
            {"document.export_all",
             N_("Export All"),
             0,
             any_document,
             {},
             format_items("document.export_all", export_formats, &Target::on_export_all_documents)},
            {"document.check_readings",
             N_("Check Readings"),
             input_shortcuts::F7_KEY_CODE,
             any_document,
             [](Target& t) { t.on_check_readings(); },
             {}},
        };
    }();
    return rows;
}

const std::vector<Command>& dictionary_commands() {
    static const std::vector<Command> rows = {
        {"dictionary.edit", N_("Edit"), 0, any_dictionary, [](Target& t) { t.on_edit_dictionary(); }, {}},
        {"dictionary.delete", N_("Delete"), 0, dictionary_removable, [](Target& t) { t.on_delete_dictionary(); }, {}},
        {"dictionary.rename", N_("Rename"), 0, dictionary_removable, [](Target& t) { t.on_rename_dictionary(); }, {}},
        {"dictionary.add", N_("Add"), 0, always, [](Target& t) { t.on_add_dictionary(); }, {}},
        {"dictionary.import", N_("Import"), 0, always, [](Target& t) { t.on_import_dictionary(); }, {}},
        {"dictionary.export", N_("Export"), 0, any_dictionary, [](Target& t) { t.on_export_dictionary(); }, {}},
    };
    return rows;
}

const Command* find(const std::vector<Command>& rows, const std::string& id) {
    for (const auto& row : rows) {
        if (row.id == id) return &row;
        if (const Command* inner = find(row.submenu, id)) return inner;
    }
    return nullptr;
}

const Command* for_shortcut(const std::vector<Command>& rows, int key_code) {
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

}  // namespace kelvaro::commands
