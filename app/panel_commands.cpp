/*
 * Carries out the commands that need more than a forwarded call. Undo and the clipboard commands
 * look up the focused control when they run, so the same command can act on an editor or on a
 * small field. Help and website share one replaceable opener that reports success, and a failure
 * is shown in a message box.
 */
#include "app/panel_commands.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/textentry.h>
#include <wx/utils.h>

#include "app/about.h"
#include "app/help_guide.h"
#include "app/message_box.h"
#include "app/text_format.h"
#include "base/file_io.h"
#include "platform/resource_folder.h"
#include "storage/config.h"

namespace kelvaro {

namespace {

// The text field that has the focus, if any: the clipboard commands act on it.
wxTextEntry* focused_entry() { return dynamic_cast<wxTextEntry*>(wxWindow::FindFocus()); }

bool launch_browser(const wxString& url) {
    wxLogNull quiet;  // the toolkit's own English box would come first
    return wxLaunchDefaultBrowser(url);
}

}  // namespace

PanelCommands::PanelCommands(Parts parts)
    : frame_(parts.frame),
      documents_(parts.documents),
      dictionaries_(parts.dictionaries),
      conversion_(parts.conversion),
      editors_(parts.editors),
      find_(parts.find),
      open_url_(launch_browser) {}

void PanelCommands::on_save_and_export_braille() {
    // Read before the export, which may move the focus; null when no window of the program has it.
    wxWindow* focus = wxWindow::FindFocus();
    documents_.save_and_export_braille();
    // Back where the user was, as after any dialog.
    if (focus) focus->SetFocus();
}

// Close() sends a close event that a handler may veto, so the window can still be open afterwards.
void PanelCommands::on_exit() { frame_.Close(); }

void PanelCommands::undo_or_redo(bool redo) {
    // A field of its own (a spin control's text) keeps its own undo; the
    // source text's history is the program's.
    wxTextEntry* entry = focused_entry();
    // With the focus outside a text field `entry` is null, and the command goes to the editors'
    // history too.
    if (entry && wxWindow::FindFocus() != editors_.source_editor() &&
        wxWindow::FindFocus() != editors_.braille_editor()) {
        // A field with nothing to undo ends the command here, so the source text is not changed
        // while the focus is elsewhere.
        if (redo ? entry->CanRedo() : entry->CanUndo()) redo ? entry->Redo() : entry->Undo();
        return;
    }
    editors_.undo_or_redo(redo);
}

void PanelCommands::on_undo() { undo_or_redo(false); }
void PanelCommands::on_redo() { undo_or_redo(true); }

void PanelCommands::on_cut() {
    // The cast gives null for a focused button or list, and the command then does nothing.
    if (wxTextEntry* entry = focused_entry(); entry && entry->CanCut()) entry->Cut();
}

void PanelCommands::on_copy() {
    if (wxTextEntry* entry = focused_entry(); entry && entry->CanCopy()) entry->Copy();
}

void PanelCommands::on_paste() {
    if (wxTextEntry* entry = focused_entry(); entry && entry->CanPaste()) entry->Paste();
}

void PanelCommands::on_select_all() {
    if (wxTextEntry* entry = focused_entry()) entry->SelectAll();
}

void PanelCommands::on_help() {
    const auto path = help_guide::guide_path(platform::resource_folder(), config::get_lang());
    // With an error code exists() does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        message_box::file_error(
            &frame_, _("Failed to open the user guide: {error}"),
            text_format::fill(_("{path} is missing."), {{"path", text_format::utf8(file_io::path_to_utf8(path))}}));
        return;
    }
    // A browser needs a file URL, in which characters such as spaces are escaped, not a bare path.
    if (!open_url_(wxFileName::FileNameToURL(wxFileName(text_format::utf8(file_io::path_to_utf8(path))))))
        message_box::file_error(&frame_, _("Failed to open the user guide: {error}"),
                                _("No web browser could be started."));
}

void PanelCommands::on_website() {
    if (!open_url_(about::url))
        message_box::file_error(&frame_, _("Failed to open website: {error}"), _("No web browser could be started."));
}

void PanelCommands::on_about() {
    message_box::show(&frame_, about::about_message(), _("About Kelvaro"), wxICON_INFORMATION);
}

}  // namespace kelvaro
