/*
 * Runs the export commands from the user's request to the written file. A command first saves the
 * editors into the open document, then compares the stored braille with the current text and
 * settings, converts or asks where they differ, lets the user pick a destination and hands the
 * documents to document_export. Single exports pass through ready_for_export and then read the
 * document again, because a conversion on the way may have replaced its braille. The batch settles
 * its questions first and leaves the converting to DocumentsModel.
 */
#include "app/document_exports.h"

#include <algorithm>
#include <tuple>

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "app/editors_panel.h"
#include "app/file_kinds.h"
#include "app/input_shortcuts.h"
#include "app/message_box.h"
#include "app/recent_folders.h"
#include "app/text_format.h"
#include "base/file_io.h"
#include "dialogs/file_issues_dialog.h"
#include "translation/conversion.h"

namespace kelvaro {

namespace dw = document_workspace;

namespace {

wxString export_wildcard(document_export::Format format) {
    return wxGetTranslation(document_export::row_of(format).wildcard);
}

std::filesystem::path from_wx(const wxString& s) { return file_io::path_from_utf8(s.utf8_string()); }

}  // namespace

// Turns a package that cannot be read into an absent document, with the exception shown in a
// message box. A name the model does not list also gives nullopt, but without a message.
std::optional<dw::Document> read_document(wxWindow* window, const DocumentsModel& documents, const std::string& name,
                                          const wxString& failure) {
    try {
        return documents.document(name);
    } catch (const std::exception& e) {
        message_box::file_error(window, failure, text_format::error_text(e));
        return std::nullopt;
    }
}

void show_file_issues_dialog(wxWindow* window, const wxString& title, const wxString& message,
                             const std::vector<dw::BatchIssue>& issues) {
    if (issues.empty()) return;
    // issue_lines uses the function for issues that carry a Message; the others show their stored
    // reason as it is.
    FileIssuesDialog dialog(window, title, message, issue_lines(issues, [](const Message& m) {
                                return text_format::translated(m).utf8_string();
                            }));
    dialog.ShowModal();
}

DocumentExports::DocumentExports(wxWindow* window, EditorsPanel& editors, DocumentsModel& documents,
                                 Callbacks callbacks)
    : window_(window), editors_(editors), documents_(documents), callbacks_(std::move(callbacks)) {}

DocumentExports::StaleAnswer DocumentExports::ask_about_stale(const wxString& message) {
    wxMessageDialog ask(window_, message, _("Braille Out of Date"),
                        wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_QUESTION);
    // The relabelled buttons still return the standard ids, so "Convert first" arrives as wxID_YES
    // and "Export as it is" as wxID_NO. Closing the dialog falls under the default below and
    // counts as Cancel.
    ask.SetYesNoCancelLabels(_("Convert first"), _("Export as it is"), _("Cancel"));
    switch (ask.ShowModal()) {
    case wxID_YES: return StaleAnswer::ConvertFirst;
    case wxID_NO: return StaleAnswer::AsItIs;
    default: return StaleAnswer::Cancel;
    }
}

// Converts the stored text, not what the editors hold, so an open document must have been saved
// before. The result says whether there is braille to export: a failed write of the package still
// gives true.
bool DocumentExports::convert_stored(const std::string& name) {
    const auto document = read_document(window_, documents_, name, _("Failed to export document: {error}"));
    if (!document) return false;
    DocumentsModel::Converted converted;
    try {
        converted = callbacks_.convert(document->text);
    } catch (const conversion::Cancelled&) {
        // Nothing is written: the user stopped it.
        callbacks_.status(_("Conversion cancelled."));
        return false;
    } catch (...) {
        message_box::file_error(window_, _("Failed to export document: {error}"),
                                text_format::failure_text(std::current_exception()));
        return false;
    }
    // The braille editor is filled before show_braille_state runs below, as the open document's
    // state depends partly on whether the editors are empty.
    if (documents_.open_name() == name) editors_.show_braille(converted.braille);
    try {
        // When writing the package fails, the model has already taken the new braille into memory
        // as unsaved content, so the read that follows in the export still finds it.
        documents_.store_conversion(name, converted);
    } catch (const std::exception& e) {
        // The export goes on with the new braille; the package keeps the old.
        message_box::file_error(window_, _("Failed to save document: {error}"), text_format::error_text(e));
    }
    callbacks_.show_braille_state();
    return true;
}

// May replace the stored braille, so callers read the document after this has returned true and
// not before.
bool DocumentExports::ready_for_export(const std::string& name) {
    const DocumentsModel::Summary* document = documents_.summary(name);
    if (!document) return false;
    // The fingerprint is fetched at this moment: braille made with earlier settings counts as
    // Stale even when the text has not changed.
    switch (documents_.braille_state(name, callbacks_.fingerprint())) {
    case DocumentsModel::BrailleState::Current: return true;
    case DocumentsModel::BrailleState::NotConverted: return convert_stored(name);
    case DocumentsModel::BrailleState::Stale: break;
    }
    // Empty braille for a text is never written, not even as it is.
    if (document->braille_empty) return convert_stored(name);
    switch (ask_about_stale(text_format::fill(_("The braille of \"{name}\" was not made from its text as it is now, "
                                                "or with the conversion settings now. Convert it before exporting?"),
                                              {{"name", text_format::utf8(name)}}))) {
    case StaleAnswer::ConvertFirst: return convert_stored(name);
    case StaleAnswer::AsItIs: return true;
    case StaleAnswer::Cancel: break;
    }
    return false;
}

void DocumentExports::on_export_document(document_export::Format format) {
    const auto selected = callbacks_.selected();
    if (!selected) return;
    // Refers to the local copy in `selected`, so the name stays the same if the selection changes
    // while a dialog is open.
    const std::string& name = *selected;
    // Saving comes first, because the checks below look at the stored text and stamp; typing not
    // yet saved would be missing from the check and from the exported file.
    if (!callbacks_.save_open()) return;
    // The user has just cancelled this document's conversion: not a second time.
    if (callbacks_.save_cancelled() && documents_.open_name() == name) return;
    if (!ready_for_export(name)) return;
    // Read after ready_for_export, which may have stored new braille; a copy taken earlier would
    // export the old.
    if (const auto document = read_document(window_, documents_, name, _("Failed to export document: {error}")))
        export_document_with_dialog(*document, format);
}

// Expects the question of stale braille to be settled, as it neither checks nor converts. The
// suggested file name is the document's name with the extension added: "Letter" and ".brl" give
// "Letter.brl".
void DocumentExports::export_document_with_dialog(const dw::Document& document, document_export::Format format) {
    const std::string extension = document_export::extension_for(format);
    // Declared outside the block so that the path outlives the dialog, which is destroyed before
    // the writing starts.
    std::filesystem::path path;
    {
        wxFileDialog dialog(window_, _("Export Document"),
                            text_format::utf8(recent_folders::start_folder(recent_folders::Kind::ExportDocument)),
                            text_format::utf8(document.name + extension), export_wildcard(format),
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return;
        path = with_export_extension(from_wx(dialog.GetPath()), format);
        // Remembered as soon as a file is chosen, so the choice is kept even if the write below
        // fails.
        recent_folders::remember_file(recent_folders::Kind::ExportDocument, path);
    }
    try {
        document_export::write(document, path, format, callbacks_.pages());
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to export document: {error}"), text_format::error_text(e));
        return;
    }
    callbacks_.exported(text_format::fill(_("Exported to {file}."),
                                          {{"file", text_format::utf8(file_io::path_to_utf8(path.filename()))}}));
}

// The questions about stale braille, the folder and overwriting are asked before the batch
// converts anything, so a refusal at one of them costs no converting and writes no file.
void DocumentExports::on_export_all_documents(document_export::Format format) {
    if (documents_.empty()) return;
    if (!callbacks_.save_open()) return;
    // Never-converted documents are converted in any case; stale braille is
    // the user's choice, asked once for all.
    const std::string fingerprint = callbacks_.fingerprint();
    std::vector<std::string> to_convert =
        documents_.names_in_state(DocumentsModel::BrailleState::NotConverted, fingerprint);
    std::vector<std::string> stale;
    for (const std::string& name : documents_.names_in_state(DocumentsModel::BrailleState::Stale, fingerprint)) {
        // summary() is not null here, as the name has just come from the model. Stale but empty
        // braille joins the conversions without a question: of two stale documents, one with empty
        // braille, the question names just the other.
        if (documents_.summary(name)->braille_empty)
            to_convert.push_back(name);
        else
            stale.push_back(name);
    }
    if (!stale.empty()) {
        const wxString message =
            stale.size() == 1
                ? text_format::fill(_("The braille of \"{name}\" was not made from its text as it is now, or with the "
                                      "conversion settings now. Convert it before exporting?"),
                                    {{"name", text_format::utf8(stale.front())}})
                : text_format::fill(_("The braille of {count} documents was not made from their texts as they are now, "
                                      "or with the conversion settings now. Convert them before exporting?"),
                                    {{"count", wxString::Format("%zu", stale.size())}});
        switch (ask_about_stale(message)) {
        // The stale names join the documents that must be converted. After AsItIs they stay out of
        // to_convert and are exported with the braille they have.
        case StaleAnswer::ConvertFirst: to_convert.insert(to_convert.end(), stale.begin(), stale.end()); break;
        case StaleAnswer::AsItIs: break;
        case StaleAnswer::Cancel: return;
        }
    }
    std::filesystem::path folder;
    {
        wxDirDialog dialog(window_, _("Export All Documents"),
                           text_format::utf8(recent_folders::start_folder(recent_folders::Kind::ExportAllDocuments)));
        if (dialog.ShowModal() != wxID_OK) return;
        folder = from_wx(dialog.GetPath());
        recent_folders::remember_folder(recent_folders::Kind::ExportAllDocuments, folder);
    }
    // Looks at the whole document list, so a file can count as a conflict even if its document
    // later fails to convert and is not written.
    if (!documents_.export_conflicts(folder, format).empty()) {
        wxMessageDialog ask(window_,
                            _("The destination folder already contains one or more files that would be overwritten. "
                              "Do you want to overwrite all of them?"),
                            _("Confirm Overwrite"), wxYES_NO | wxYES_DEFAULT | wxICON_WARNING);
        if (ask.ShowModal() != wxID_YES) return;
    }
    std::vector<dw::Document> prepared;
    std::vector<dw::BatchIssue> issues;
    try {
        // Documents that cannot be read or converted come back as issues, while a cancelled
        // conversion is thrown and ends the batch. The results go into variables declared outside,
        // as they are needed after the try block.
        std::tie(prepared, issues) = documents_.prepare_all_for_export(
            format, to_convert, callbacks_.convert,
            [this](const std::string& name, std::size_t number, std::size_t count) {
                callbacks_.status(text_format::fill(_("Converting \"{name}\" ({number} of {count})..."),
                                                    {{"name", text_format::utf8(name)},
                                                     {"number", wxString::Format("%zu", number)},
                                                     {"count", wxString::Format("%zu", count)}}));
            });
    } catch (const conversion::Cancelled&) {
        // Documents converted before the stop have already been kept with their new braille, so
        // the states are shown again. No file has been written yet.
        callbacks_.show_braille_state();
        callbacks_.status(_("Conversion cancelled."));
        return;
    }
    // The open document's braille may be new.
    if (const dw::Document* open = documents_.open_document();
        open && std::find(to_convert.begin(), to_convert.end(), open->name) != to_convert.end())
        editors_.show_braille(open->braille.value_or(""));
    // Done before the writing, which may fail and return: the stored braille has changed either
    // way.
    callbacks_.show_braille_state();
    try {
        document_export::write_all(folder, prepared, format, callbacks_.pages());
    } catch (const std::exception& e) {
        message_box::file_error(window_, _("Failed to export document: {error}"), text_format::error_text(e));
        return;
    }
    // A root folder such as "/" has no last component and is shown whole, while "/home/out" is
    // shown as "out". The count covers the documents passed to write_all, not the skipped ones.
    callbacks_.exported(text_format::fill(
        prepared.size() == 1 ? _("Exported 1 document to {folder}.") : _("Exported {count} documents to {folder}."),
        {{"count", wxString::Format("%zu", prepared.size())},
         {"folder", text_format::utf8(file_io::path_to_utf8(folder.has_filename() ? folder.filename() : folder))}}));
    show_file_issues_dialog(window_, _("Export All Issues"),
                            _("Some documents were not exported because their conversion failed."), issues);
}

void DocumentExports::on_output_text_key_down(wxKeyEvent& event) {
    if (!input_shortcuts::is_brl_export_shortcut(event.GetKeyCode(), event.ControlDown())) {
        // Hands other keys on to the editor; without Skip they would have no effect there.
        event.Skip();
        return;
    }
    save_and_export_braille();
    // The dialogs may have taken the focus, so it returns to the braille editor whether or not a
    // file was written.
    editors_.braille_editor()->SetFocus();
}

void DocumentExports::save_and_export_braille() {
    const dw::Document* open = documents_.open_document();
    if (callbacks_.converting() && open) {
        // Saving or exporting may convert while the worker uses liblouis:
        // refuse rather than run two translations.
        message_box::show(window_, _("A conversion is running. Please try again when it has finished."), _("Info"),
                          wxICON_INFORMATION);
    } else if (callbacks_.save_open()) {
        // Its conversion was just cancelled: there is no braille to export.
        const auto name = callbacks_.save_cancelled() ? std::nullopt : documents_.open_name();
        if (name && ready_for_export(*name)) {
            // Reads the document again instead of using `open`, which points into the model, where
            // saving or converting may have replaced the content.
            if (const auto saved = read_document(window_, documents_, *name, _("Failed to export document: {error}")))
                export_document_with_dialog(*saved, document_export::Format::Brl);
        }
    }
}

}  // namespace kelvaro
