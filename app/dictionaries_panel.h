#pragma once
// The dictionary commands (the rows of commands::dictionary_commands) and
// the Actions menu they are chosen from. The dictionaries themselves are
// listed by the Conversion group's choice.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

namespace kelvaro {

namespace commands {
class Handlers;
}

class SettingsPanel;

class DictionariesPanel {
public:
    // Shows the dictionary commands' menu at `anchor` on `button`.
    using CommandMenu = std::function<void(wxWindow* button, const wxPoint& anchor)>;

    DictionariesPanel(wxWindow* window, SettingsPanel& settings, CommandMenu command_menu);

    // The dictionary commands, each to its method below.
    void register_commands(commands::Handlers& handlers);

    // The Actions button.
    void on_open_dictionary_actions();

    void on_edit_dictionary();
    void on_delete_dictionary();
    void on_rename_dictionary();
    void on_add_dictionary();
    void on_import_dictionary();
    void on_export_dictionary();

private:
    // Runs a dictionary store operation and reports its failures as the
    // commands do: the name taken, a refused value (`invalid_message`, or the
    // store's own text when empty), any other failure through
    // `failure_template`. The resulting path, or absent after a failure.
    std::optional<std::filesystem::path> run_dictionary_operation(
        const std::string& name, const std::function<std::filesystem::path()>& operation,
        const wxString& invalid_message, const wxString& failure_template);

    wxWindow* window_;  // the parent of the dialogs
    SettingsPanel& settings_;
    CommandMenu command_menu_;
};

}  // namespace kelvaro
