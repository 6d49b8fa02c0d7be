/*
 * Turns the document commands into changes of the workspace, then brings the list and the editors
 * into line with the result. The editors hold the live text and the model the last saved record,
 * so commands that may replace the editors' content save first and stop when the package cannot be
 * written. A stored document reaches the editors through open_document_by_name, which reads it
 * before it changes anything. Start-up loads the list, opens the last or the first readable
 * document, and leaves unreadable packages to a question asked later. Exports run in a helper that
 * calls back here to save the open document.
 */
#include "app/documents_panel.h"

#include <algorithm>

#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "app/editors_panel.h"
#include "app/message_box.h"
#include "app/recent_folders.h"
#include "app/text_format.h"
#include "base/file_io.h"
#include "dialogs/invalid_workspace_files_dialog.h"
#include "dialogs/name_dialog.h"
#include "platform/native_list.h"
#include "received/received.h"
#include "storage/config.h"
#include "translation/braille_stamp.h"

namespace kelvaro {

namespace dw = document_workspace;

namespace {

// Gives UTF-8, the form in which received::dialog_wildcard takes its translator; import_wildcard
// turns the finished filter back into a wxString.
std::string translated(const char* english) { return wxGetTranslation(english).utf8_string(); }

wxString import_wildcard(ImportSource source) {
    // Packages are filtered by the wildcard of the Kvz export row, so import and export share one
    // pattern.
    if (source == ImportSource::Packages)
        return wxGetTranslation(document_export::row_of(document_export::Format::Kvz).wildcard);
    return wxString::FromUTF8(received::dialog_wildcard(translated));
}

// Goes through UTF-8 and not a narrow system encoding, in which a file name might have no
// spelling.
std::filesystem::path from_wx(const wxString& s) { return file_io::path_from_utf8(s.utf8_string()); }

}  // namespace

// callbacks_ must be filled before view_ and exports_ copy from it, and documents_ must exist
// before both refer to it. Members are initialised in the order the class declares them, whatever
// the order here, so that declaration order matters. The parameter is empty once moved, hence
// callbacks_ and not callbacks in the lines below. The lambdas hold this, so the panel has to stay
// at one address.
DocumentsPanel::DocumentsPanel(wxWindow* window, EditorsPanel& editors, const std::filesystem::path& workspace_dir,
                               Callbacks callbacks)
    : window_(window),
      editors_(editors),
      callbacks_(std::move(callbacks)),
      documents_(workspace_dir),
      view_(documents_, editors,
            DocumentListView::Callbacks{
                .fingerprint = callbacks_.fingerprint,
                .state_shown = callbacks_.state_shown,
                .activated = [this] { on_open_document(); },
                .run_command = callbacks_.run_command,
                .command_menu = callbacks_.command_menu,
            }),
      exports_(window, editors, documents_,
               DocumentExports::Callbacks{
                   .convert = callbacks_.convert,
                   .fingerprint = callbacks_.fingerprint,
                   .converting = callbacks_.converting,
                   .pages = callbacks_.pages,
                   .status = callbacks_.status,
                   .exported = callbacks_.announce,
                   .save_open = [this] { return save_open_document_with_feedback(); },
                   .save_cancelled = [this] { return last_save_cancelled_; },
                   .selected = [this] { return view_.selected_name(); },
                   .show_braille_state = [this] { view_.show_braille_state(); },
               }) {}

DocumentsPanel::~DocumentsPanel() = default;

// The handlers capture this, so they may be called only while the panel lives. In those with an
// argument, std::get throws when the argument carries another type than the command expects.
void DocumentsPanel::register_commands(commands::Handlers& handlers) {
    handlers.add("document.open", [this] { on_open_document(); });
    handlers.add("document.add", [this] { on_add_document(); });
    handlers.add("document.rename", [this] { on_rename_document(); });
    handlers.add("document.delete", [this] { on_delete_document(); });
    handlers.add("document.delete_all", [this] { on_delete_all_documents(); });
    handlers.add_with_argument("document.import", [this](const commands::Argument& source) {
        on_import_document(std::get<ImportSource>(source));
    });
    handlers.add_with_argument("document.export", [this](const commands::Argument& format) {
        exports_.on_export_document(std::get<document_export::Format>(format));
    });
    handlers.add_with_argument("document.export_all", [this](const commands::Argument& format) {
        exports_.on_export_all_documents(std::get<document_export::Format>(format));
    });
    handlers.add("file.save_and_export_braille", [this] {
        // Taken before the export, whose dialogs can move the focus; null when no window of the
        // program has it.
        wxWindow* focus = wxWindow::FindFocus();
        exports_.save_and_export_braille();
        // Back where the user was, as after any dialog.
        if (focus) focus->SetFocus();
    });
}

void DocumentsPanel::on_converted(const std::string& name, const std::string& stamp) {
    // The user may have opened another document while the job ran; its result then has no place
    // here. An absent open name differs from every string, so this also returns when nothing is
    // open.
    if (documents_.open_name() != name) return;
    // The text may have changed while the job ran (a screen reader can type
    // into the disabled editor): then the result is not current.
    const bool same_text = braille_stamp::text_matches(stamp, editors_.source_text());
    // The empty stamp still ends the pending state. If "cat" was converted and the editor now
    // reads "cats", the braille counts as stale, and the next save keeps it as it is; a document
    // still pending would be converted by that save.
    documents_.note_open_converted(same_text ? stamp : std::string());
    view_.show_braille_state();
}

// Call it once the editors hold the snapshot's texts, since the stamp is checked against the
// source editor. A snapshot can carry braille made from an earlier text than its own; its stamp
// then does not match and is dropped.
void DocumentsPanel::on_restored(const std::optional<std::string>& stamp) {
    const bool made_from_this = stamp && braille_stamp::text_matches(*stamp, editors_.source_text());
    documents_.note_open_restored(made_from_this ? stamp : std::nullopt);
    view_.show_braille_state();
}

// Does not save: callers save the open document first, or its unsaved edits are lost when the
// editors are loaded. An absent or unlisted name leaves nothing open and the editors empty; a
// failed read keeps the present document.
void DocumentsPanel::open_document_by_name(const std::optional<std::string>& name) {
    if (!documents_.contains(name)) {
        // Closed before the editors are cleared, so the emptied text belongs to no document and a
        // later save cannot write it over one.
        documents_.open(std::nullopt);
        editors_.clear();
        view_.show_braille_state();
        return;
    }
    // Read before anything changes: a package that cannot be read leaves the
    // open document open, and is never saved over with empty text.
    std::optional<dw::Document> content =
        read_document(window_, documents_, *name, _("Failed to open document: {error}"));
    if (!content) {
        // Nothing is open here when, for example, the open document was just deleted and its
        // neighbour cannot be read. The editors would still show the deleted text, so they are
        // emptied.
        if (!documents_.open_document()) {
            documents_.open(std::nullopt);
            editors_.clear();
        }
        // Refreshed for the document still open, not for the one asked for, so that list and
        // editors agree.
        view_.refresh(documents_.open_name());
        return;
    }
    // Has to come before the load: the caret still stands in the old text and open_name() still
    // gives the old document.
    remember_place();
    // The editors first: loading them is a change of the text, which the
    // document opened after it must not hear.
    editors_.load(content->text, content->braille.value_or(""));
    // The content is given up only now, after the editors took their texts from it. Passing it on
    // also spares a second read of the package.
    documents_.open(std::move(*content));
    view_.refresh(name);
    go_to_place(*name);
}

void DocumentsPanel::remember_place() {
    const auto& open = documents_.open_name();
    if (!open) return;
    try {
        config::set_document_place(*open, editors_.source_editor()->GetInsertionPoint());
    } catch (const std::exception&) {
        // The place is a convenience: a settings file that cannot be
        // written costs only the caret's place.
    }
}

void DocumentsPanel::go_to_place(const std::string& name) {
    wxTextCtrl* editor = editors_.source_editor();
    // The text may be shorter than when the place was stored: a stored 120 in a text of 80
    // characters gives 80. A document with no stored place starts at 0.
    const long place = std::clamp(config::get_document_place(name).value_or(0), 0L, editor->GetLastPosition());
    editor->SetInsertionPoint(place);
    editor->ShowPosition(place);
    try {
        // ensure_open_document_exists reads this at the next start. A failed write costs only
        // that, so it is passed over in silence.
        config::set_open_document(name);
    } catch (const std::exception&) {}
}

// Returns false only when the package could not be written, and callers then stop. A cancelled or
// failed conversion still returns true, because the text itself was saved.
bool DocumentsPanel::save_open_document_with_feedback() {
    const auto outcome = documents_.save_open(editors_.source_text(), editors_.braille_text(), callbacks_.convert);
    // Present only for a document that was pending, so an ordinary save leaves the braille editor
    // alone. It is shown before the file error is looked at, because the model's record already
    // holds this braille even when the write failed.
    if (outcome.editor_braille) editors_.show_braille(*outcome.editor_braille);
    view_.show_braille_state();
    if (outcome.file_error) {
        message_box::file_error(window_, _("Failed to save document: {error}"), text_format::utf8(*outcome.file_error));
        return false;
    }
    // A save point: the package holds the editors now.
    if (outcome.saved && documents_.open_name()) callbacks_.saved(*documents_.open_name());
    // Kept for exports_, which asks through save_cancelled: the true returned below does not tell
    // a cancelled conversion from a finished one.
    last_save_cancelled_ = outcome.conversion_cancelled;
    if (outcome.conversion_cancelled)
        message_box::show(window_,
                          _("The conversion was cancelled. The text was saved; its braille will be made at the next "
                            "save."),
                          _("Info"), wxICON_INFORMATION);
    if (outcome.conversion_failure)
        message_box::file_error(
            window_,
            _("Automatic conversion failed while saving. The document was saved with empty braille output.\n\n{error}"),
            text_format::failure_text(outcome.conversion_failure));
    return true;
}

// Asks until the name is free or the user cancels, which gives an absent result. exclude_name is
// the document being renamed, so that its own name does not count as taken.
std::optional<std::string> DocumentsPanel::prompt_for_document_name(const wxString& title,
                                                                    const std::string& initial_name,
                                                                    const std::optional<std::string>& exclude_name) {
    std::string prefill = initial_name;
    while (true) {
        std::string name;
        {
            // The inner block destroys the dialog before the message about a taken name appears.
            // The name is normalised before the check, so what is compared is exactly what the
            // caller will store.
            DocumentNameDialog dialog(window_, title, text_format::utf8(prefill));
            if (dialog.ShowModal() != wxID_OK) return std::nullopt;
            name = dw::normalize_document_name(dialog.get_document_name());
        }
        if (!documents_.name_exists(name, exclude_name)) return name;
        message_box::show(
            window_, text_format::fill(_("Document \"{name}\" already exists."), {{"name", text_format::utf8(name)}}),
            _("Error"), wxICON_ERROR);
        // The refused name is offered again, to be changed rather than typed anew.
        prefill = name;
    }
}

// The caller makes sure that the name is free and that the open document is saved, since the new
// one replaces it in the editors. The package is written first; on failure the list, the editors
// and the open document stay as they were, and the result is false.
bool DocumentsPanel::create_document(const std::string& name, const std::string& text,
                                     const std::optional<std::string>& braille, bool focus_input) {
    try {
        documents_.create(dw::Document{name, text, braille});
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to save document: {error}"), text_format::error_text(e));
        return false;
    }
    view_.refresh(name);
    open_document_by_name(name);
    if (focus_input) editors_.source_editor()->SetFocus();
    return true;
}

// Does not check whether the name is taken; ensure_open_document_exists calls it only for an empty
// list.
bool DocumentsPanel::create_default_document() {
    const dw::Document d = dw::create_default_document();
    return create_document(d.name, d.text, d.braille, true);
}

void DocumentsPanel::ensure_open_document_exists() {
    if (documents_.empty()) {
        create_default_document();
        return;
    }
    // The one open when the program last closed, else the first that can be read.
    const std::string last = config::get_open_document();
    // The stored name may belong to a document since renamed or deleted, so it is used only if
    // still listed.
    if (documents_.contains(last)) {
        open_document_by_name(last);
        if (documents_.open_document()) return;
    }
    // open_document() tells whether the attempt worked. With nothing open and the first two of
    // three documents unreadable, each of those fails in turn and the third is opened. When none
    // can be read, nothing is open, and no default document is made because the list is not empty.
    for (const std::string& name : documents_.names()) {
        open_document_by_name(name);
        if (documents_.open_document()) return;
    }
}

void DocumentsPanel::load_workspace_documents_at_startup() {
    std::vector<DocumentsModel::InvalidPackage> invalid;
    try {
        invalid = documents_.load();
    } catch (const std::exception& e) {
        // Conversion still works; documents cannot be kept until the folder
        // can be created, and one message says so.
        workspace_available_ = false;
        message_box::file_error(window_, _("Failed to open the workspace folder: {error}"), text_format::error_text(e));
    }
    view_.refresh();
    // Without the folder a default document could not be written either, and the attempt would
    // bring a second message. The list of unreadable packages is captured by copy, because the
    // lambda runs from the event loop after this function has returned.
    if (workspace_available_) ensure_open_document_exists();
    // Once the window is up, with it behind the question.
    if (!invalid.empty()) window_->CallAfter([this, invalid] { review_invalid_workspace_files(invalid); });
}

void DocumentsPanel::review_invalid_workspace_files(const std::vector<DocumentsModel::InvalidPackage>& files) {
    if (files.empty()) return;
    bool remove = false;
    {
        InvalidWorkspaceFilesDialog dialog(window_, files);
        dialog.ShowModal();
        remove = dialog.should_delete_invalid_files();
    }
    if (!remove) return;
    for (const auto& file : files) {
        // What may load later is never deleted.
        if (!file.removable()) continue;
        const std::filesystem::path& p = file.path;
        std::error_code ec;
        // With an error code this does not throw, so one failure is reported and the loop goes on
        // to the next file. A file already gone is no error and brings no message.
        std::filesystem::remove(p, ec);
        if (ec)
            message_box::file_error(window_, _("Failed to delete invalid workspace file: {error}"),
                                    text_format::utf8(ec.message() + ": '" + file_io::path_to_utf8(p) + "'"));
    }
}

void DocumentsPanel::on_open_document() {
    const auto name = view_.selected_name();
    if (!name) return;
    // Opening replaces the editors' text; after a failed write the document stays there, where the
    // user can try again.
    if (!save_open_document_with_feedback()) return;
    open_document_by_name(name);
    editors_.source_editor()->SetFocus();
}

void DocumentsPanel::on_add_document() {
    // Saved before the question, so the open document is stored even when the user then cancels
    // the name.
    if (!save_open_document_with_feedback()) return;
    const auto name = prompt_for_document_name(_("Add Document"));
    if (!name) return;
    // Straight into the new document's text: a paste or typing goes there.
    create_document(*name, "", std::nullopt, true);
}

void DocumentsPanel::on_rename_document() {
    const auto selected = view_.selected_name();
    if (!selected) return;
    // Refers to the local copy of the selection, so it stays valid while the model and the view
    // change.
    const std::string& old_name = *selected;
    if (!save_open_document_with_feedback()) return;
    if (!documents_.contains(old_name)) return;
    // The old name is both the prefill and the exception. Names are compared without regard to
    // case, so "report" could not become "Report" if the document itself were counted.
    const auto new_name = prompt_for_document_name(_("Rename Document"), old_name, old_name);
    // An unchanged name ends here without touching the disk.
    if (!new_name || *new_name == old_name) return;
    try {
        documents_.rename(old_name, *new_name);
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to save document: {error}"), text_format::error_text(e));
        return;
    }
    view_.refresh(*new_name);
    view_.list().focus_selected_row();
}

void DocumentsPanel::on_delete_document() {
    const auto selected = view_.selected_name();
    if (!selected) return;
    const std::string& name = *selected;
    if (!save_open_document_with_feedback()) return;
    wxMessageDialog ask(
        window_,
        text_format::fill(_("Do you want to delete document \"{name}\"?"), {{"name", text_format::utf8(name)}}),
        _("Confirm Delete Document"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    if (ask.ShowModal() != wxID_YES) return;
    // Asked before the removal, which changes what the model has open.
    const bool was_open = documents_.open_name() == name;
    std::optional<std::string> next;
    try {
        next = documents_.remove(name);
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to delete document: {error}"), text_format::error_text(e));
        return;
    }
    view_.refresh(next);
    if (documents_.empty()) {
        // The new empty document takes the focus in its text, as at start-up.
        editors_.clear();
        // The list is empty, so this writes and opens the default document. The editors are
        // already cleared, so the deleted text does not remain if that write fails.
        ensure_open_document_exists();
        return;
    }
    // Deleting a document that is not open only moves the selection. With A open and B deleted, A
    // stays in the editors with its caret, while the list goes on to B's neighbour.
    if (was_open) open_document_by_name(next);
    view_.list().focus_selected_row();
}

void DocumentsPanel::on_delete_all_documents() {
    if (documents_.empty()) return;
    if (!save_open_document_with_feedback()) return;
    wxMessageDialog ask(window_, _("Delete All will remove all documents. Do you want to continue?"),
                        _("Confirm Delete All"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    if (ask.ShowModal() != wxID_YES) return;
    const auto outcome = documents_.remove_all();
    if (outcome.error) {
        message_box::file_error(window_, _("Failed to delete document: {error}"), text_format::utf8(*outcome.error));
        view_.refresh();
        // After a failure the model has read the folder again and may have met unreadable
        // packages; they get the same question as at start-up.
        review_invalid_workspace_files(outcome.invalid);
        // An empty list gets no default document here, since the folder has just refused a change.
        // If documents are left, one of them is opened.
        if (documents_.empty())
            editors_.clear();
        else
            ensure_open_document_exists();
        return;
    }
    view_.refresh();
    editors_.clear();
    // The list is empty at this point, so this makes the default document.
    ensure_open_document_exists();
}

// Saves first, because a single imported document is opened at once and takes over the editors.
void DocumentsPanel::on_import_document(ImportSource source) {
    if (!save_open_document_with_feedback()) return;
    std::vector<std::filesystem::path> paths;
    // When set, this function stands in for the file dialog and receives the same filter; an empty
    // result ends the import just as a cancelled dialog does.
    if (choose_import_files_) {
        paths = choose_import_files_(import_wildcard(source));
    } else {
        wxFileDialog dialog(window_, _("Import Document"),
                            text_format::utf8(recent_folders::start_folder(recent_folders::Kind::ImportDocument)),
                            wxEmptyString, import_wildcard(source), wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return;
        wxArrayString chosen;
        dialog.GetPaths(chosen);
        for (const auto& p : chosen) paths.push_back(from_wx(p));
        if (!paths.empty()) recent_folders::remember_file(recent_folders::Kind::ImportDocument, paths.front());
    }
    if (paths.empty()) return;
    auto outcome = documents_.import_files(paths, source);
    // Works on both lists in place, so the count and the issues used below already include the
    // files read at the second attempt.
    import_in_chosen_encodings(outcome.added, outcome.issues);
    // Exactly one new document is opened. With none or several, the document in the editors stays,
    // and the list is refreshed for it or, when nothing is open, for the selected one.
    if (outcome.added.size() == 1) {
        open_document_by_name(outcome.added.front());
    } else {
        view_.refresh(documents_.open_name() ? documents_.open_name() : documents_.selected_name());
    }
    show_file_issues_dialog(window_, _("Import Issues"), _("Some files were skipped during import."), outcome.issues);
    say_imported(outcome.added.size(), outcome.issues);
}

// Said once the issues (if any) are closed, where a screen reader hears it.
void DocumentsPanel::say_imported(std::size_t count, const std::vector<dw::BatchIssue>& issues) {
    // Three documents added and two files skipped give "Imported 3 documents. 2 files were
    // skipped."; a count of 0 takes the plural form too.
    wxString words =
        count == 1 ? _("Imported 1 document.")
                   : text_format::fill(_("Imported {count} documents."), {{"count", wxString::Format("%zu", count)}});
    if (!issues.empty())
        words +=
            wxS(" ") + (issues.size() == 1 ? _("1 file was skipped.")
                                           : text_format::fill(_("{count} files were skipped."),
                                                               {{"count", wxString::Format("%zu", issues.size())}}));
    if (callbacks_.announce) callbacks_.announce(words);
}

// With no paths it returns before saving anything.
void DocumentsPanel::open_files(const std::vector<std::filesystem::path>& paths) {
    if (paths.empty() || !save_open_document_with_feedback()) return;
    auto outcome = documents_.open_files(paths);
    import_in_chosen_encodings(outcome.documents, outcome.issues);
    // The names include packages that were already listed, so giving the program one of the
    // workspace's own documents simply opens it.
    if (outcome.documents.size() == 1) {
        open_document_by_name(outcome.documents.front());
    } else {
        view_.refresh(documents_.open_name() ? documents_.open_name() : documents_.selected_name());
    }
    show_file_issues_dialog(window_, _("Import Issues"), _("Some files were skipped during import."), outcome.issues);
    say_imported(outcome.documents.size(), outcome.issues);
}

// Gives each file whose encoding was in doubt a second attempt with the user's choice. Of three
// issues with one such file, a choice that works adds one name and leaves two issues. Issues
// without encodings, and those whose question is cancelled, stay as they were and in their order.
void DocumentsPanel::import_in_chosen_encodings(std::vector<std::string>& added, std::vector<dw::BatchIssue>& issues) {
    std::vector<dw::BatchIssue> left;
    for (auto& issue : issues) {
        const auto chosen = issue.encodings.empty() ? std::nullopt : ask_encoding(issue);
        if (!chosen) {
            left.push_back(std::move(issue));
            continue;
        }
        // The retry reads the file as a received one, whatever source the first attempt had. Its
        // own issues take the place of the old one and are not asked about again, so a wrong
        // choice cannot loop.
        auto again = documents_.import_files({issue.path}, ImportSource::ReceivedFiles, {{issue.path, *chosen}});
        added.insert(added.end(), again.added.begin(), again.added.end());
        left.insert(left.end(), again.issues.begin(), again.issues.end());
    }
    // Replaced only after the loop, which walks this very vector.
    issues = std::move(left);
}

// Needs at least one encoding to offer; the caller checks that. Cancelling gives an absent result.
std::optional<std::string> DocumentsPanel::ask_encoding(const dw::BatchIssue& unsure) {
    wxArrayString choices;
    // One choice per encoding, in the same order, because the chosen index is used on this list
    // again: the second choice gives index 1 and so encodings.at(1).
    for (const auto& c : unsure.encodings)
        choices.Add(wxString::FromUTF8(c.encoding) + wxS(": ") + wxString::FromUTF8(c.preview));
    wxSingleChoiceDialog dialog(
        window_,
        wxString::Format(_("Kelvaro cannot tell which encoding \"%s\" is in. Choose the one in which its "
                           "first words read correctly."),
                         text_format::utf8(file_io::path_to_utf8(unsure.path.filename()))),
        _("Choose the Encoding"), choices);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return unsure.encodings.at(static_cast<std::size_t>(dialog.GetSelection())).encoding;
}

}  // namespace kelvaro
