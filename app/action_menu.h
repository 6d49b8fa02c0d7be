#pragma once
// The labels of the document and dictionary menus, as the command table
// (app/commands.h) lists them, and where the Actions menu opens.

#include <string>
#include <utility>
#include <vector>

#include "app/commands.h"

namespace kelvaro::action_menu {

std::vector<std::string> get_document_action_labels();
std::vector<std::string> get_document_import_format_labels();
std::vector<std::string> get_document_export_format_labels();
// The last item of the Export submenu (one document only).
std::string get_document_proof_copy_label();
std::vector<std::string> get_dictionary_action_labels();
// "Actions" -> "Actions ▼"
std::string build_actions_button_label(const std::string& base_label);
// Just below the button's left edge, in its own coordinates.
std::pair<int, int> get_actions_menu_position(int button_width, int button_height);

}  // namespace kelvaro::action_menu
