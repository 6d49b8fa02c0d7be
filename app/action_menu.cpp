/*
 * Reads menu labels out of the command tables, so a row added there shows up in these lists with
 * no change here; the labels are the untranslated English ones.
 */
#include "app/action_menu.h"

#include "app/commands.h"

namespace kelvaro::action_menu {

namespace {

std::vector<std::string> submenu_labels(const std::string& id) {
    const commands::Command* row = commands::find(commands::document_commands(), id);
    // An unknown id gives an empty list, as does a row that has no submenu.
    return row ? commands::labels(row->submenu) : std::vector<std::string>{};
}

}  // namespace

std::vector<std::string> get_document_action_labels() { return commands::labels(commands::document_commands()); }

std::vector<std::string> get_document_import_format_labels() { return submenu_labels("document.import"); }

// The formats are the items that Export and Export All share.
std::vector<std::string> get_document_export_format_labels() { return submenu_labels("document.export_all"); }

std::string get_document_proof_copy_label() {
    // The search goes down into submenus, which is how it reaches this row inside Export.
    return commands::find(commands::document_commands(), "document.export.proof_copy")->label;
}

std::vector<std::string> get_dictionary_action_labels() { return commands::labels(commands::dictionary_commands()); }

std::string build_actions_button_label(const std::string& base_label) { return base_label + " \u25BC"; }

// The width plays no part: a button 30 high gives (0, 30).
std::pair<int, int> get_actions_menu_position(int, int button_height) { return {0, button_height}; }

}  // namespace kelvaro::action_menu
