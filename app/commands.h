#pragma once
// The window's commands as one table: each row is a command with its label
// (English, shown through the message catalogue), its mnemonic letter, its
// accelerator in the menu bar, its key in the document list, when it is
// enabled and what it does. The menu bar, the document list's context menu
// and the Actions button's menu are built from these rows; adding a command
// is adding a row (and, when it does something new, a method of Target).

#include <functional>
#include <string>
#include <vector>

namespace kelvaro::commands {

// What the enabled-when predicates look at.
struct State {
    bool document_selected = false;
    bool any_document = false;
    bool any_dictionary = false;
    bool dictionary_removable = false;  // one is selected and it is not the default
};

// Whatever carries the commands out (the main window; a recorder in tests).
class Target {
public:
    virtual ~Target() = default;
    // Documents.
    virtual void on_open_document() = 0;
    virtual void on_delete_document() = 0;
    virtual void on_delete_all_documents() = 0;
    virtual void on_add_document() = 0;
    virtual void on_rename_document() = 0;
    virtual void on_import_document(const std::string& format_key) = 0;
    virtual void on_export_document(const std::string& format_key) = 0;
    virtual void on_export_all_documents(const std::string& format_key) = 0;
    virtual void on_export_proof_copy() = 0;
    virtual void on_check_readings() = 0;
    virtual void on_save_and_export_braille() = 0;
    virtual void on_exit() = 0;
    // Dictionaries.
    virtual void on_edit_dictionary() = 0;
    virtual void on_delete_dictionary() = 0;
    virtual void on_rename_dictionary() = 0;
    virtual void on_add_dictionary() = 0;
    virtual void on_import_dictionary() = 0;
    virtual void on_export_dictionary() = 0;
    // Editing.
    virtual void on_undo() = 0;
    virtual void on_redo() = 0;
    virtual void on_cut() = 0;
    virtual void on_copy() = 0;
    virtual void on_paste() = 0;
    virtual void on_select_all() = 0;
    virtual void on_find() = 0;
    virtual void on_find_next() = 0;
    virtual void on_replace() = 0;
    virtual void on_go_to() = 0;
    // Conversion and help.
    virtual void on_convert() = 0;
    virtual void on_help() = 0;
    virtual void on_website() = 0;
    virtual void on_about() = 0;
};

using Predicate = bool (*)(const State&);

struct Command {
    std::string id;
    std::string label;        // empty: a separator
    char mnemonic = 0;        // the letter underlined in menus, 0 for none
    std::string accelerator;  // in the menu bar, as the toolkit spells it ("Ctrl+N"); empty for none
    int shortcut = 0;         // key code in the document list, 0 for none
    Predicate enabled_when = nullptr;
    std::function<void(Target&)> action;  // absent for a submenu or a separator
    std::vector<Command> submenu;         // its items share the parent's enabled state

    bool separator() const { return label.empty(); }
    bool enabled(const State& state) const { return !enabled_when || enabled_when(state); }
};

// One menu of the menu bar.
struct Menu {
    std::string id;
    std::string label;
    char mnemonic = 0;
    std::vector<Command> rows;
};

// The document list's context menu, in menu order.
const std::vector<Command>& document_commands();
// The dictionary's Actions menu, in menu order.
const std::vector<Command>& dictionary_commands();
// The menu bar: File, Edit, Convert, Dictionary, Help.
const std::vector<Menu>& menu_bar();

// The row of `id` among `rows` and their submenus, or null.
const Command* find(const std::vector<Command>& rows, const std::string& id);
// The row of `id` anywhere in the menu bar, or null.
const Command* find_in_menu_bar(const std::string& id);
// The menu bar's row with this accelerator ("Ctrl+F"), or null.
const Command* for_accelerator(const std::string& accelerator);
// The top-level row run by `key_code`, or null.
const Command* for_shortcut(const std::vector<Command>& rows, int key_code);
// The labels of `rows`, separators left out.
std::vector<std::string> labels(const std::vector<Command>& rows);

// A format's key as the import and export commands take it: "KVZ" -> "kvz".
std::string format_key(const std::string& label);

// A menu label with its mnemonic: `label` (already translated, UTF-8) with
// "&" before the first occurrence of `mnemonic` (either case); a label that
// lacks the letter (a translation) gets "(&M)" at its end. A literal "&" is
// doubled. No mnemonic: the label with its "&" doubled.
std::string with_mnemonic(const std::string& label, char mnemonic);

}  // namespace kelvaro::commands
