// BrailleFrame: the proof copy of a document. The page view of the braille
// result belongs to the editors (EditorsPanel).
#include <wx/filedlg.h>

#include "app/gui.h"
#include "app/message_box.h"
#include "app/recent_folders.h"
#include "app/status_line.h"
#include "app/text_format.h"
#include "base/file_io.h"
#include "base/unicode_text.h"
#include "platform/resource_folder.h"

namespace kelvaro {

// Each step that fails or is cancelled returns at once, so a file is written only after the save,
// the conversion and the file dialog have all gone through.
void BrailleFrame::on_export_proof_copy() {
    const document_workspace::Document* selected = documents_->get_selected_document();
    if (!selected) return;
    // The name is copied because the save below may change what the pointer refers to; the
    // document is then looked up again by this name.
    const std::string name = selected->name;
    // Tested before the save, so a refused export leaves the document and the editors as they
    // were.
    if (conversion_runner_->running()) {
        message_box::show(this, _("A conversion is running. Please try again when it has finished."), _("Info"),
                          wxICON_INFORMATION);
        return;
    }
    if (!documents_->save_open_document_with_feedback()) return;
    const document_workspace::Document* document = documents_->model().find(name);
    if (!document) return;

    // The proof shows the text beside the braille made from it now.
    std::optional<conversion::Result> converted;
    // The run has three outcomes: a result, an empty optional when the user cancels, and a
    // ConversionError, whose step chooses the message.
    try {
        converted = conversion_runner_->run_modal(text::to_u32(document->text), conversion_settings());
    } catch (const conversion::ConversionError& e) {
        message_box::file_error(this,
                                e.step() == conversion::Step::Ascii ? _("ASCII conversion failed: {error}")
                                                                    : _("Translation failed: {error}"),
                                text_format::failure_text(std::current_exception()));
        return;
    }
    if (!converted) {
        status_bar_->SetStatusText(_("Conversion cancelled."));
        return;
    }
    const conversion::Result& result = *converted;
    std::filesystem::path path;
    {
        wxFileDialog dialog(
            this, _("Export Proof Copy"),
            text_format::utf8(recent_folders::start_folder(recent_folders::Kind::ExportProofCopy)),
            text_format::utf8(name + document_export::extension_for(document_export::Format::ProofCopy)),
            wxGetTranslation(HTML_WILDCARD), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return;
        // The name typed in the dialog goes through the extension rule of the format before it is
        // remembered or written.
        path = DocumentsModel::with_export_extension(file_io::path_from_utf8(dialog.GetPath().utf8_string()),
                                                     document_export::Format::ProofCopy);
        // Remembered before writing, so the folder is offered next time even when the write fails.
        recent_folders::remember_file(recent_folders::Kind::ExportProofCopy, path);
    }
    try {
        // The braille comes from the run above, not from the document's stored braille, so it
        // matches the text and the placed source passed with it.
        document_export::write({name, document->text, text::to_utf8(result.braille)}, path,
                               document_export::Format::ProofCopy, settings_->page_setup(),
                               {result.placed_source, _("Page {page}").utf8_string(), "zh-Hant-TW",
                                platform::resource_path("data/SimBraille.ttf")});
    } catch (const std::exception& e) {
        message_box::file_error(this, _("Failed to export document: {error}"), text_format::utf8(e.what()));
        return;
    }
    // Announces the file name alone, without its folder.
    status_line_->announce(text_format::fill(_("Exported to {file}."),
                                             {{"file", text_format::utf8(file_io::path_to_utf8(path.filename()))}}));
}

}  // namespace kelvaro
