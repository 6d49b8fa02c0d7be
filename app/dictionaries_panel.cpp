/*
 * Carries out the dictionary commands: each handler asks the user what it needs through dialogs,
 * calls the dictionary store, and has the settings panel's choice list the store again with the
 * name to select. The panel keeps no copy of the names or the selection; both are read from
 * `settings_.dictionary()` when a command runs. Add, rename and import report failures through one
 * shared method, while delete and export catch their own. A cancelled dialog or a failed store
 * call returns before the refresh, so the list and its selection stay as they were.
 */
#include "app/dictionaries_panel.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "app/action_menu.h"
#include "app/commands.h"
#include "app/file_kinds.h"
#include "app/message_box.h"
#include "app/recent_folders.h"
#include "app/settings_panel.h"
#include "app/text_format.h"
#include "base/errors.h"
#include "base/file_io.h"
#include "base/unicode_text.h"
#include "dialogs/dictionary_editor_dialog.h"
#include "dialogs/name_dialog.h"
#include "storage/dictionary_manager.h"

namespace kelvaro {

namespace dm = dictionary_manager;

namespace {

// The file name without ".csv", as the store made it.
std::string name_of(const std::filesystem::path& path) { return file_io::path_to_utf8(path.stem()); }

}  // namespace

DictionariesPanel::DictionariesPanel(wxWindow* window, SettingsPanel& settings, CommandMenu command_menu)
    : window_(window), settings_(settings), command_menu_(std::move(command_menu)) {}

void DictionariesPanel::register_commands(commands::Handlers& handlers) {
    // The handlers hold a bare `this`, so the panel must still exist whenever one of them is
    // called.
    handlers.add("dictionary.edit", [this] { on_edit_dictionary(); });
    handlers.add("dictionary.delete", [this] { on_delete_dictionary(); });
    handlers.add("dictionary.rename", [this] { on_rename_dictionary(); });
    handlers.add("dictionary.add", [this] { on_add_dictionary(); });
    handlers.add("dictionary.import", [this] { on_import_dictionary(); });
    handlers.add("dictionary.export", [this] { on_export_dictionary(); });
}

std::optional<std::filesystem::path> DictionariesPanel::run_dictionary_operation(
    const std::string& name, const std::function<std::filesystem::path()>& operation, const wxString& invalid_message,
    const wxString& failure_template) {
    // The first matching clause wins, so the two specific errors have to stand above
    // std::exception. Anything not derived from std::exception passes on to the caller.
    try {
        return operation();
    } catch (const AlreadyExistsError&) {
        // `name` is the text as typed; it is trimmed here so that blanks around it do not show
        // inside the quotes.
        message_box::show(window_,
                          text_format::fill(_("Dictionary \"{name}\" already exists."),
                                            {{"name", text_format::utf8(text::trim(name))}}),
                          _("Error"), wxICON_ERROR);
    } catch (const InvalidValueError& e) {
        // Add and rename pass an empty message and so show the store's own text as information;
        // import passes a text of its own, shown as an error.
        if (invalid_message.empty())
            message_box::show(window_, text_format::error_text(e), _("Info"), wxICON_INFORMATION);
        else
            message_box::show(window_, invalid_message, _("Error"), wxICON_ERROR);
    } catch (const std::exception& e) {
        message_box::file_error(window_, failure_template, text_format::error_text(e));
    }
    return std::nullopt;
}

void DictionariesPanel::on_open_dictionary_actions() {
    wxWindow* button = settings_.actions_btn();
    // The size is read at each opening, so the menu's place follows a button that has been
    // resized.
    const wxSize size = button->GetSize();
    const auto [x, y] = action_menu::get_actions_menu_position(size.GetWidth(), size.GetHeight());
    command_menu_(button, wxPoint(x, y));
}

void DictionariesPanel::on_add_dictionary() {
    // The inner block destroys the name dialog before the store is called, so a failure message
    // never appears while it still exists.
    std::string name;
    {
        DictionaryNameDialog dialog(window_);
        if (dialog.ShowModal() != wxID_OK) return;
        name = dialog.get_dictionary_name();
    }
    const auto created = run_dictionary_operation(
        name, [&] { return dm::create_dictionary(settings_.dictionary().dir(), name); }, {},
        _("Failed to add dictionary: {error}"));
    // The name to select comes from the path the store returned, not from the typed text, which
    // may differ from it: a returned "music.csv" selects "music".
    if (created) settings_.dictionary().refresh(name_of(*created));
}

void DictionariesPanel::on_edit_dictionary() {
    // With an empty list `selected_path()` would still give the default dictionary's path, so the
    // editor would open on a dictionary that is not listed.
    if (settings_.dictionary().names().empty()) return;
    DictionaryEditorDialog dialog(window_, settings_.dictionary().selected_path());
    // Told before the editor opens, so that the user knows why it shows no entries before changing
    // anything.
    if (dialog.load_error())
        message_box::file_error(
            window_,
            _("The dictionary could not be read: {error}\n\nIts entries are not shown, and the file is only "
              "replaced if you confirm it when you press OK."),
            text_format::utf8(*dialog.load_error()));
    dialog.ShowModal();
}

void DictionariesPanel::on_delete_dictionary() {
    // With nothing selected this is the default's name, so the check below covers that case too.
    const std::string name = settings_.dictionary().selected_name();
    if (dm::is_default_dictionary(name)) {
        message_box::show(window_, _("The default dictionary cannot be deleted."), _("Info"), wxICON_INFORMATION);
        return;
    }
    wxMessageDialog ask(
        window_,
        text_format::fill(_("Do you want to delete dictionary \"{name}\"?"), {{"name", text_format::utf8(name)}}),
        _("Confirm Delete Dictionary"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    // No is the default button, so pressing Enter at once deletes nothing.
    if (ask.ShowModal() != wxID_YES) return;
    // Chosen from the list that still holds the deleted name; after the refresh its place among
    // the others would be lost.
    const std::string next = dm::choose_selection_after_delete(settings_.dictionary().names(), name);
    try {
        dm::delete_dictionary(settings_.dictionary().dir(), name);
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to delete dictionary: {error}"), text_format::error_text(e));
        return;
    }
    settings_.dictionary().refresh(next);
}

void DictionariesPanel::on_rename_dictionary() {
    const std::string current = settings_.dictionary().selected_name();
    if (dm::is_default_dictionary(current)) return;
    std::string name;
    {
        DictionaryNameDialog dialog(window_);
        dialog.SetTitle(_("Rename Dictionary"));
        // The value is set before SelectAll, which covers only the text present at that moment;
        // typing then replaces the old name.
        dialog.name_ctrl()->SetValue(text_format::utf8(current));
        dialog.name_ctrl()->SetFocus();
        dialog.name_ctrl()->SelectAll();
        if (dialog.ShowModal() != wxID_OK) return;
        name = dialog.get_dictionary_name();
    }
    const auto renamed = run_dictionary_operation(
        name, [&] { return dm::rename_dictionary(settings_.dictionary().dir(), current, name); }, {},
        _("Failed to save dictionary: {error}"));
    if (renamed) settings_.dictionary().refresh(name_of(*renamed));
}

void DictionariesPanel::on_import_dictionary() {
    std::filesystem::path source;
    {
        wxFileDialog dialog(window_, _("Import Dictionary"),
                            text_format::utf8(recent_folders::start_folder(recent_folders::Kind::ImportDictionary)),
                            wxEmptyString, wxGetTranslation(CSV_WILDCARD), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return;
        // The path travels as UTF-8 and is converted explicitly, since a path built from a plain
        // std::string is read in the local code page on Windows.
        source = file_io::path_from_utf8(dialog.GetPath().utf8_string());
        // Remembered as soon as a file is picked, so the folder is kept even when the name dialog
        // is cancelled or the import fails.
        recent_folders::remember_file(recent_folders::Kind::ImportDictionary, source);
    }
    std::string name;
    {
        DictionaryNameDialog dialog(window_);
        if (dialog.ShowModal() != wxID_OK) return;
        name = dialog.get_dictionary_name();
    }
    const auto imported = run_dictionary_operation(
        name, [&] { return dm::import_dictionary(settings_.dictionary().dir(), source, name); },
        _("Imported file must contain text, braille, and type headers."), _("Failed to import dictionary: {error}"));
    if (imported) settings_.dictionary().refresh(name_of(*imported));
}

void DictionariesPanel::on_export_dictionary() {
    if (settings_.dictionary().names().empty()) return;
    // Read once, so that the suggested file name and the exported dictionary agree: "music"
    // suggests "music.csv".
    const std::string name = settings_.dictionary().selected_name();
    std::filesystem::path destination;
    {
        wxFileDialog dialog(window_, _("Export Dictionary"),
                            text_format::utf8(recent_folders::start_folder(recent_folders::Kind::ExportDictionary)),
                            text_format::utf8(name + ".csv"), wxGetTranslation(CSV_WILDCARD),
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return;
        destination = file_io::path_from_utf8(dialog.GetPath().utf8_string());
        recent_folders::remember_file(recent_folders::Kind::ExportDictionary, destination);
    }
    try {
        // The save dialog has already asked about overwriting. No refresh follows, because an
        // export adds no name to the list.
        dm::export_dictionary(settings_.dictionary().dir(), name, destination);
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to export dictionary: {error}"), text_format::error_text(e));
    }
}

}  // namespace kelvaro
