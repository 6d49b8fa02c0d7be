// BrailleFrame: the document list, its commands (whose rows, context menu
// and keys come from app/commands), the open document and its saving. The rules live in DocumentsModel; this file asks,
// shows and moves the focus.
#include "app/gui.h"
#include "app/text_format.h"
#include "base/file_io.h"
#include "dialogs/invalid_workspace_files_dialog.h"
#include "dialogs/name_dialog.h"
#include "platform/native_list.h"

namespace kelvaro {

namespace dw = document_workspace;

// Wraps the conversion for the model, which knows nothing of the window. What
// convert_text_for_output throws passes through this function to whoever calls it.
dw::AutoConvert BrailleFrame::auto_convert() {
    return [this](const std::string& text) { return convert_text_for_output(text); };
}

// Rebuilds the rows from the model's names, in the model's order. Row i must stand for document i,
// because the other methods here use a row number as an index into documents().
void BrailleFrame::refresh_document_list(const std::optional<std::string>& preferred_name) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& name : documents_.names()) rows.push_back({name});
    document_list_->set_rows(rows);
    // The model decides what is selected; the preferred name is only a request. With no answer, no
    // row is selected here.
    const auto selected = documents_.select_preferred(preferred_name);
    if (!selected) return;
    const auto names = documents_.names();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == *selected) document_list_->select_row(static_cast<int>(i));
}

// The row on screen comes first. With no row (-1) or one past the end, such as row 3 of 3
// documents, the name the model remembers is used instead.
std::optional<std::string> BrailleFrame::get_selected_document_name() const {
    const int row = document_list_->selected_row();
    const auto& documents = documents_.documents();
    if (row >= 0 && row < static_cast<int>(documents.size())) return documents[static_cast<std::size_t>(row)].name;
    return documents_.selected_name();
}

// May be null. The pointer leads into the model, so the commands below copy the name before they
// save and do not use the pointer afterwards.
const dw::Document* BrailleFrame::get_selected_document() const {
    return documents_.find(get_selected_document_name());
}

// Both places must be cleared: with only the list cleared, get_selected_document_name would fall
// back to the name the model still holds.
void BrailleFrame::clear_document_selection() {
    document_list_->clear_selection();
    documents_.set_selected_name(std::nullopt);
}

// Replaces the contents of both editors without saving them first; commands that leave an open
// document call save_open_document_with_feedback before this. A name that cannot be opened leaves
// the editors empty.
void BrailleFrame::open_document_by_name(const std::optional<std::string>& name) {
    const dw::Document* document = documents_.open(name);
    if (!document) {
        editors_->clear();
        return;
    }
    // A copy, so that text and name stay valid through the editor load and the list refresh,
    // whatever happens to the model's own entry meanwhile.
    const dw::Document copy = *document;
    // A document that has no braille yet shows as an empty braille editor.
    editors_->load(copy.text, copy.braille.value_or(""));
    refresh_document_list(copy.name);
}

// Returns false only when the file could not be written. A cancelled or failed conversion is
// reported but still returns true, since the text itself is saved and the caller may go on to
// replace the editors.
bool BrailleFrame::save_open_document_with_feedback() {
    const auto outcome = documents_.save_open(source_editor()->GetValue().utf8_string(),
                                              braille_editor()->GetValue().utf8_string(), auto_convert());
    // Done before the error check, so new braille reaches the editor even when writing the file
    // fails.
    if (outcome.editor_braille) braille_editor()->SetValue(text_format::utf8(*outcome.editor_braille));
    if (outcome.file_error) {
        show_file_error(_("Failed to save document: {error}"), text_format::utf8(*outcome.file_error));
        return false;
    }
    // A save point: the package holds the editors now.
    if (outcome.saved && documents_.open_name()) forget_snapshot(*documents_.open_name());
    if (outcome.conversion_cancelled)
        show_message(_("The conversion was cancelled. The text was saved; its braille will be made at the next "
                       "save."),
                     _("Info"), wxICON_INFORMATION);
    if (outcome.conversion_failure)
        show_file_error(
            _("Automatic conversion failed while saving. The document was saved with empty braille output.\n\n{error}"),
            text_format::failure_text(outcome.conversion_failure));
    return true;
}

// Asks until the name is free or the user cancels, which gives nullopt. exclude_name is the one
// existing name that does not count as taken; renaming passes the document's own.
std::optional<std::string> BrailleFrame::prompt_for_document_name(const wxString& title,
                                                                  const std::string& initial_name,
                                                                  const std::optional<std::string>& exclude_name) {
    std::string prefill = initial_name;
    while (true) {
        std::string name;
        {
            // The inner block destroys the dialog before the message about a taken name opens.
            DocumentNameDialog dialog(this, title, text_format::utf8(prefill));
            if (dialog.ShowModal() != wxID_OK) return std::nullopt;
            // Normalised before the check, so that the name compared is the name returned.
            name = dw::normalize_document_name(dialog.get_document_name());
        }
        if (!documents_.name_exists(name, exclude_name)) return name;
        show_message(text_format::fill(_("Document \"{name}\" already exists."), {{"name", text_format::utf8(name)}}),
                     _("Error"), wxICON_ERROR);
        // The next round starts from the rejected name: if "Notes" is taken, the dialog comes back
        // with "Notes" filled in.
        prefill = name;
    }
}

// The model stores the document first. If that throws, the list and the editors are left as they
// were and the result is false.
bool BrailleFrame::create_document(const std::string& name, const std::string& text,
                                   const std::optional<std::string>& braille, bool focus_input) {
    try {
        documents_.create(dw::Document{name, text, braille});
    } catch (const std::exception& e) {
        show_file_error(_("Failed to save document: {error}"), text_format::utf8(e.what()));
        return false;
    }
    refresh_document_list(name);
    open_document_by_name(name);
    if (focus_input) source_editor()->SetFocus();
    return true;
}

bool BrailleFrame::create_default_document() {
    const dw::Document d = dw::create_default_document();
    return create_document(d.name, d.text, d.braille, true);
}

// Opens the first document in the model's order, or makes the default one when there is none.
void BrailleFrame::ensure_open_document_exists() {
    if (!documents_.empty())
        open_document_by_name(documents_.documents().front().name);
    else
        create_default_document();
}

// Loads the folder, shows the list, asks about unreadable files and only then opens a document. If
// loading throws, invalid stays empty and the question is skipped.
void BrailleFrame::load_workspace_documents_at_startup() {
    std::vector<std::filesystem::path> invalid;
    try {
        invalid = documents_.load();
    } catch (const std::exception& e) {
        // Conversion still works; documents cannot be kept until the folder
        // can be created, and one message says so.
        workspace_available_ = false;
        show_file_error(_("Failed to open the workspace folder: {error}"), text_format::utf8(e.what()));
    }
    refresh_document_list();
    review_invalid_workspace_files(invalid);
    // Without a usable folder no default document is attempted, because saving it would only bring
    // a second error message.
    if (workspace_available_) ensure_open_document_exists();
}

// Deletes nothing unless the dialog's answer asks for it.
void BrailleFrame::review_invalid_workspace_files(const std::vector<std::filesystem::path>& paths) {
    if (paths.empty()) return;
    bool remove = false;
    {
        InvalidWorkspaceFilesDialog dialog(this, paths);
        dialog.ShowModal();
        remove = dialog.should_delete_invalid_files();
    }
    if (!remove) return;
    for (const auto& p : paths) {
        std::error_code ec;
        // The error_code form does not throw, so one file that resists is reported and the loop
        // goes on. A file that is already gone is no error and gives no message.
        std::filesystem::remove(p, ec);
        if (ec)
            show_file_error(_("Failed to delete invalid workspace file: {error}"),
                            text_format::utf8(ec.message() + ": '" + file_io::path_to_utf8(p) + "'"));
    }
}

// Keeps the model's selected name in step with the list; a row outside the documents clears it.
void BrailleFrame::on_document_selection_changed() {
    const int row = document_list_->selected_row();
    const auto& documents = documents_.documents();
    if (row >= 0 && row < static_cast<int>(documents.size()))
        documents_.set_selected_name(documents[static_cast<std::size_t>(row)].name);
    else
        documents_.set_selected_name(std::nullopt);
}

void BrailleFrame::on_document_activated() { on_open_document(); }

void BrailleFrame::on_open_document() {
    // Taken before the save, which may show messages or run a conversion, so the document opened
    // is the one selected when the command began.
    const auto name = get_selected_document_name();
    if (!name) return;
    // When the save fails the old document stays open; opening another would overwrite its unsaved
    // text in the editors.
    if (!save_open_document_with_feedback()) return;
    open_document_by_name(name);
    source_editor()->SetFocus();
}

void BrailleFrame::on_add_document() {
    // Saved first, because create_document opens the new document in the same editors.
    if (!save_open_document_with_feedback()) return;
    const auto name = prompt_for_document_name(_("Add Document"));
    if (!name) return;
    create_document(*name);
}

void BrailleFrame::on_rename_document() {
    const dw::Document* selected = get_selected_document();
    if (!selected) return;
    const std::string old_name = selected->name;
    if (!save_open_document_with_feedback()) return;
    // Looked up again by name, as the save in between may have changed the model.
    if (!documents_.find(old_name)) return;
    // The old name is both the prefill and the exception: confirming "Notes" unchanged passes the
    // check for taken names and then ends at the next line without a rename.
    const auto new_name = prompt_for_document_name(_("Rename Document"), old_name, old_name);
    if (!new_name || *new_name == old_name) return;
    try {
        documents_.rename(old_name, *new_name);
    } catch (const std::exception& e) {
        show_file_error(_("Failed to save document: {error}"), text_format::utf8(e.what()));
        return;
    }
    refresh_document_list(*new_name);
}

void BrailleFrame::on_delete_document() {
    const dw::Document* selected = get_selected_document();
    if (!selected) return;
    const std::string name = selected->name;
    if (!save_open_document_with_feedback()) return;
    wxMessageDialog ask(
        this, text_format::fill(_("Do you want to delete document \"{name}\"?"), {{"name", text_format::utf8(name)}}),
        _("Confirm Delete Document"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    if (ask.ShowModal() != wxID_YES) return;
    // Asked before the removal, after which the model may name another open document. With no
    // document open the comparison is false.
    const bool was_open = documents_.open_name() == name;
    std::optional<std::string> next;
    try {
        // Gives the name to select next, if there is one.
        next = documents_.remove(name);
    } catch (const std::exception& e) {
        show_file_error(_("Failed to delete document: {error}"), text_format::utf8(e.what()));
        return;
    }
    refresh_document_list(next);
    // With nothing left, the editors are emptied and a default document is made. If the open
    // document was deleted, the next one opens. Otherwise the editors keep the document they show.
    if (documents_.empty()) {
        editors_->clear();
        ensure_open_document_exists();
    } else if (was_open) {
        open_document_by_name(next);
    }
}

void BrailleFrame::on_delete_all_documents() {
    if (documents_.empty()) return;
    if (!save_open_document_with_feedback()) return;
    wxMessageDialog ask(this, _("Delete All will remove all documents. Do you want to continue?"),
                        _("Confirm Delete All"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    if (ask.ShowModal() != wxID_YES) return;
    const auto outcome = documents_.remove_all();
    // The removal may have stopped partway, so list and editors are rebuilt from what the model
    // still holds. No default document is made on this path, even if the model is empty.
    if (outcome.error) {
        show_file_error(_("Failed to delete document: {error}"), text_format::utf8(*outcome.error));
        refresh_document_list();
        review_invalid_workspace_files(outcome.invalid);
        if (documents_.empty())
            editors_->clear();
        else
            open_document_by_name(documents_.documents().front().name);
        return;
    }
    refresh_document_list();
    editors_->clear();
    ensure_open_document_exists();
}

// Returns true for any key that belongs to a document command, even one disabled just now, and
// false for the others.
bool BrailleFrame::on_document_list_key_down(wxKeyEvent& event) {
    const commands::Command* command = commands::for_shortcut(commands::document_commands(), event.GetKeyCode());
    if (!command) return false;
    if (command->enabled(command_state())) command->action(*this);
    return true;
}

void BrailleFrame::on_document_context_menu(const wxPoint& screen_position) {
    // A mouse click brings a screen position; the keyboard brings none.
    const bool from_keyboard = screen_position == wxDefaultPosition;
    wxWindow* list = document_list_->window();
    const wxPoint point = from_keyboard ? wxPoint(0, 0) : list->ScreenToClient(screen_position);
    const int hit = from_keyboard ? -1 : document_list_->hit_test(point);
    const int count = static_cast<int>(documents_.documents().size());
    int target = -1;
    // A click on a row selects it first, in the list and in the model, so that the menu's commands
    // act on the row under the pointer.
    if (hit >= 0 && hit < count) {
        document_list_->select_row(hit);
        documents_.set_selected_name(documents_.documents()[static_cast<std::size_t>(hit)].name);
        target = hit;
    } else if (from_keyboard && document_list_->selected_row() >= 0) {
        target = document_list_->selected_row();
    } else {
        // A click beside the rows, or the keyboard with no row selected, leaves nothing selected;
        // the menu then opens with the commands' state for no selection.
        clear_document_selection();
    }
    wxPoint anchor = point;
    if (target >= 0) {
        // The menu opens just below the row. GetBottom is the last pixel inside it: a row at y 40
        // with height 20 ends at 59, so the anchor is at 60.
        const wxRect row = document_list_->row_rect(target);
        anchor = wxPoint(row.GetLeft(), row.GetBottom() + 1);
    }
    run_command_menu(commands::document_commands(), list, anchor);
}

}  // namespace kelvaro
