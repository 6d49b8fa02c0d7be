// BrailleFrame: import and export of documents, and Ctrl+S in the braille
// result (save, then export the open document as BRL).
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include "app/gui.h"
#include "app/input_shortcuts.h"
#include "app/text_format.h"
#include "base/file_io.h"
#include "dialogs/file_issues_dialog.h"

namespace kelvaro {

namespace dw = document_workspace;

namespace {

// Import reads "kvz" or "txt".
wxString import_wildcard(const std::string& format_key) {
    // Any key other than "kvz" gets the text filter.
    return wxGetTranslation(format_key == "kvz" ? KVZ_WILDCARD : TXT_WILDCARD);
}

wxString export_wildcard(document_export::Format format) {
    // Without a default label, a compiler can warn when a new format has no case. Brl leaves the
    // switch and takes the return below, so every path yields a filter.
    switch (format) {
    case document_export::Format::Kvz: return wxGetTranslation(KVZ_WILDCARD);
    case document_export::Format::Brf: return wxGetTranslation(BRF_WILDCARD);
    case document_export::Format::Pef: return wxGetTranslation(PEF_WILDCARD);
    case document_export::Format::ProofCopy: return wxGetTranslation(HTML_WILDCARD);
    case document_export::Format::Brl: break;
    }
    return wxGetTranslation(BRL_WILDCARD);
}

// Goes through UTF-8, so names outside the system's code page survive the change of type.
std::filesystem::path from_wx(const wxString& s) { return file_io::path_from_utf8(s.utf8_string()); }

}  // namespace

void BrailleFrame::show_file_issues_dialog(const wxString& title, const wxString& message,
                                           const std::vector<dw::BatchIssue>& issues) {
    // Callers pass their list without testing it; an empty one shows nothing.
    if (issues.empty()) return;
    FileIssuesDialog dialog(this, title, message, DocumentsModel::issue_lines(issues));
    dialog.ShowModal();
}

void BrailleFrame::on_import_document(const std::string& format_key) {
    // Saved first because the import may open another document in the editors. A failed save stops
    // the import before files are chosen.
    if (!save_open_document_with_feedback()) return;
    std::vector<std::filesystem::path> paths;
    // A function set here takes the place of the file dialog. An empty list from it ends the
    // import, as Cancel does in the dialog.
    if (choose_import_files_) {
        paths = choose_import_files_(import_wildcard(format_key));
    } else {
        wxFileDialog dialog(this, _("Import Document"), wxEmptyString, wxEmptyString, import_wildcard(format_key),
                            wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK) return;
        wxArrayString chosen;
        dialog.GetPaths(chosen);
        for (const auto& p : chosen) paths.push_back(from_wx(p));
    }
    if (paths.empty()) return;
    const auto outcome = documents_.import_files(paths, format_key);
    // A single new document is opened at once. With none or several, the list is refreshed on the
    // open document, or on the selected one when none is open. Example: of three files two are
    // skipped, so one was added; it is opened, and the two issues are shown afterwards.
    if (outcome.added.size() == 1) {
        open_document_by_name(outcome.added.front());
    } else {
        refresh_document_list(documents_.open_name() ? documents_.open_name() : documents_.selected_name());
    }
    show_file_issues_dialog(_("Import Issues"), _("Some files were skipped during import."), outcome.issues);
}

void BrailleFrame::on_export_document(const std::string& format_key) {
    const dw::Document* selected = get_selected_document();
    if (!selected) return;
    // A copy, because saving may change or move the document behind the pointer. The saved state
    // is exported when the name is still found, and this copy otherwise.
    const dw::Document before = *selected;
    if (!save_open_document_with_feedback()) return;
    const dw::Document* after = documents_.find(before.name);
    export_document_with_dialog(after ? *after : before, document_export::format_of(format_key));
}

// Also the last step of Ctrl+S in the braille result. A failed conversion does not stop the
// export: it comes back as a stored exception beside the record and is reported at the end.
void BrailleFrame::export_document_with_dialog(const dw::Document& document, document_export::Format format) {
    // A pending document is converted before the dialog, for this export only.
    const auto [record, failure] = DocumentsModel::prepare_for_export(document, auto_convert());
    const std::string extension = document_export::extension_for(format);
    std::filesystem::path path;
    {
        wxFileDialog dialog(this, _("Export Document"), wxEmptyString, text_format::utf8(document.name + extension),
                            export_wildcard(format), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return;
        // The extension rule is applied to the dialog's answer, so the path written can differ
        // from the one typed.
        path = DocumentsModel::with_export_extension(from_wx(dialog.GetPath()), format);
    }
    try {
        document_export::write(record, path, format, page_setup());
    } catch (const std::exception& e) {
        show_file_error(_("Failed to export document: {error}"), text_format::utf8(e.what()));
        return;
    }
    // Reported only after the write succeeded, since the message says that the document was
    // exported.
    if (failure)
        show_file_error(_("Automatic conversion failed while exporting. The document was exported with empty braille "
                          "output.\n\n{error}"),
                        text_format::failure_text(failure));
}

// Folder and overwriting are settled before anything is converted, so cancelling either question
// costs no conversion and writes nothing.
void BrailleFrame::on_export_all_documents(const std::string& format_key) {
    const document_export::Format format = document_export::format_of(format_key);
    if (documents_.empty()) return;
    if (!save_open_document_with_feedback()) return;
    std::filesystem::path folder;
    {
        wxDirDialog dialog(this, _("Export All Documents"));
        if (dialog.ShowModal() != wxID_OK) return;
        folder = from_wx(dialog.GetPath());
    }
    // One question covers all conflicts: No ends the whole export, not just the files that exist.
    if (!documents_.export_conflicts(folder, format).empty()) {
        wxMessageDialog ask(this,
                            _("The destination folder already contains one or more files that would be overwritten. "
                              "Do you want to overwrite all of them?"),
                            _("Confirm Overwrite"), wxYES_NO | wxYES_DEFAULT | wxICON_WARNING);
        if (ask.ShowModal() != wxID_YES) return;
    }
    // Documents whose conversion failed are still among the prepared ones, with empty braille; the
    // issues name them for the dialog at the end.
    const auto [prepared, issues] = documents_.prepare_all_for_export(format, auto_convert());
    try {
        // An exception ends the export with one error message, and the conversion issues are then
        // not shown.
        document_export::write_all(folder, prepared, format, page_setup());
    } catch (const std::exception& e) {
        show_file_error(_("Failed to export document: {error}"), text_format::utf8(e.what()));
        return;
    }
    show_file_issues_dialog(_("Export All Issues"),
                            _("Some documents were exported with empty braille output because automatic conversion "
                              "failed."),
                            issues);
}

// Handles the braille export shortcut and skips other keys, so that normal typing reaches the
// editor.
void BrailleFrame::on_output_text_key_down(wxKeyEvent& event) {
    if (!input_shortcuts::is_brl_export_shortcut(event.GetKeyCode(), event.ControlDown())) {
        event.Skip();
        return;
    }
    const dw::Document* open = documents_.open_document();
    // Only an open document without braille is refused. One that already has braille is saved and
    // exported even while a conversion runs.
    if (conversion_runner_->running() && open && !open->braille) {
        // Saving would convert the pending document while the worker uses
        // liblouis: refuse rather than run two translations.
        show_message(_("A conversion is running. Please try again when it has finished."), _("Info"),
                     wxICON_INFORMATION);
    } else if (save_open_document_with_feedback()) {
        if (const dw::Document* saved = documents_.open_document()) {
            // Copied because the export shows dialogs, and events handled meanwhile could change
            // the document behind the pointer.
            const dw::Document copy = *saved;
            export_document_with_dialog(copy, document_export::Format::Brl);
        }
    }
    // Reached after a refusal, a failed save and an export alike, so the user is back in the
    // braille result each time.
    braille_editor()->SetFocus();
}

}  // namespace kelvaro
