// BrailleFrame: crash recovery of the open document. RecoveryController
// keeps its snapshot while the editors differ from the saved package; a save
// point or a normal close removes it; the next start offers it back.
#include "app/gui.h"
#include "app/message_box.h"
#include "app/recovery_controller.h"
#include "app/status_line.h"
#include "app/text_format.h"
#include "base/file_io.h"
#include "storage/recovery.h"

namespace kelvaro {

namespace {

// Offers back each snapshot a crash left in `dir`.
void offer_recovery(wxWindow* window, DocumentsPanel& documents, EditorsPanel& editors,
                    const std::filesystem::path& dir) {
    for (const auto& found : recovery::find_unsaved(dir, documents.model().workspace_dir())) {
        // An entry without a snapshot is a file that could not be read. It is reported and left on
        // disk, and the loop goes on to the next one.
        if (!found.snapshot) {
            message_box::show(
                window,
                text_format::fill(_("A recovery snapshot could not be read. It was kept as {path}.\n\n{error}"),
                                  {{"path", text_format::utf8(file_io::path_to_utf8(found.path))},
                                   {"error", text_format::utf8(found.error)}}),
                _("Error"), wxICON_ERROR);
            continue;
        }
        const recovery::Snapshot& snapshot = *found.snapshot;
        wxMessageDialog ask(window,
                            text_format::fill(_("Kelvaro did not close normally. Restore the unsaved changes to "
                                                "\"{name}\"?"),
                                              {{"name", text_format::utf8(snapshot.name)}}),
                            _("Restore Unsaved Changes"), wxYES_NO | wxYES_DEFAULT | wxICON_QUESTION);
        ask.SetYesNoLabels(_("Restore"), _("Discard"));
        // Any answer but Restore removes the snapshot file, so it is not offered again. The error
        // code keeps a failed removal from throwing, and the other snapshots still get their turn.
        if (ask.ShowModal() != wxID_YES) {
            std::error_code ec;
            std::filesystem::remove(found.path, ec);
            continue;
        }
        // The editors are about to be overwritten, so what they hold is saved first. With two
        // snapshots, this also saves the first restored document before the second replaces it.
        // When the save fails, this snapshot's file is not touched.
        if (!documents.save_open_document_with_feedback()) continue;
        // A document that is no longer in the workspace is created again, empty, under its old
        // name, and the snapshot then fills the editors.
        if (documents.model().contains(snapshot.name)) {
            documents.open_document_by_name(snapshot.name);
        } else if (!documents.create_document(snapshot.name, "", std::string())) {
            continue;  // said why; the snapshot stays for the next start
        }
        // Into the editors only: the package changes at the next save point.
        editors.source_editor()->SetValue(text_format::utf8(snapshot.text));
        editors.braille_editor()->SetValue(text_format::utf8(snapshot.braille));
        // Comes after both SetValue calls, so that filling the editors does not stay behind as a
        // step to undo.
        editors.reset_history();
        documents.on_restored(snapshot.braille_made_from);
    }
}

}  // namespace

// Old snapshots are offered before the controller starts on the same folder, so its own writing
// cannot mix with what is still to be read. Without a workspace there is no recovery at all.
void BrailleFrame::start_recovery() {
    if (!documents_->workspace_available()) return;
    const std::filesystem::path dir = recovery::recovery_directory(documents_->model().workspace_dir());
    offer_recovery(this, *documents_, *editors_, dir);
    recovery_->start(dir);
}

std::unique_ptr<RecoveryController> BrailleFrame::make_recovery_controller() {
    // The callbacks, in order, take a snapshot of the editors, tell whether a snapshot differs
    // from the saved document, and report a change in writing. They capture this and read the
    // panels when called, so the controller must not outlive the frame.
    return std::make_unique<RecoveryController>(RecoveryController::Callbacks{
        [this]() -> std::optional<recovery::Snapshot> {
            const document_workspace::Document* open = documents_->model().open_document();
            // No open document means there is nothing to keep.
            if (!open) return std::nullopt;
            return recovery::Snapshot{open->name, editors_->source_text(), editors_->braille_text(),
                                      documents_->model().open_stamp()};
        },
        [this](const recovery::Snapshot& editors) {
            const document_workspace::Document* open = documents_->model().open_document();
            // True means the snapshot holds something the saved document does not. A closed or
            // different document counts as a difference. Missing braille compares as empty text,
            // so a document never converted and an empty braille editor are equal.
            return !open || open->name != editors.name || editors.text != open->text ||
                   editors.braille != open->braille.value_or("");
        },
        [this](const std::optional<std::string>& failure) {
            // A failure carries its error text; an empty value means that writing works again.
            status_line_->announce(
                failure ? text_format::fill(_("Recovery snapshots cannot be written ({error}): unsaved changes are not "
                                              "protected against a crash until they can."),
                                            {{"error", text_format::utf8(*failure)}})
                        : _("Recovery snapshots are written again."));
        }});
}

}  // namespace kelvaro
