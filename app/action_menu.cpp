#include "app/action_menu.h"

#include <cctype>

namespace kelvaro::action_menu {

std::vector<std::string> get_document_action_labels() {
    return {"Open", "Delete", "Delete All", "Add", "Rename", "Import", "Export", "Export All"};
}

std::vector<std::string> get_document_import_format_labels() { return {"KVZ", "TXT"}; }

std::vector<std::string> get_document_export_format_labels() { return {"KVZ", "BRL", "BRF", "PEF"}; }

std::string get_document_proof_copy_label() { return "Proof Copy (HTML)"; }

std::vector<std::string> get_dictionary_action_labels() {
    return {"Edit", "Delete", "Rename", "Add", "Import", "Export"};
}

std::string build_actions_button_label(const std::string& base_label) { return base_label + " \u25BC"; }

std::pair<int, int> get_actions_menu_position(int, int button_height) { return {0, button_height}; }

std::string format_key(const std::string& label) {
    std::string key = label;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace kelvaro::action_menu
