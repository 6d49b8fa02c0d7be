// BrailleFrame: crash recovery of the open document. A few seconds after
// the last change, a snapshot of both editors is written (on the recovery
// writer's own thread) while they differ from the saved package; a save
// point or a normal close removes it; the next start offers it back.
#include "app/gui.h"
#include "app/text_format.h"
#include "base/file_io.h"
#include "storage/recovery.h"

namespace kelvaro {

void BrailleFrame::start_recovery() {
    if (!workspace_available_) return;
    recovery_dir_ = recovery::recovery_directory(documents_.workspace_dir());
    offer_recovery();
    snapshot_writer_ = std::make_unique<recovery::Writer>(recovery_dir_);
    snapshot_timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { write_snapshot_if_unsaved(); });
}

void BrailleFrame::schedule_snapshot() {
    // Restarted by every change: written once typing pauses.
    if (snapshot_writer_) snapshot_timer_.StartOnce(SNAPSHOT_DELAY_MS);
}

void BrailleFrame::write_snapshot_if_unsaved() {
    const document_workspace::Document* open = documents_.open_document();
    if (!open || !snapshot_writer_) return;
    recovery::Snapshot snapshot{open->name, source_editor()->GetValue().utf8_string(),
                                braille_editor()->GetValue().utf8_string()};
    if (snapshot.text == open->text && snapshot.braille == open->braille.value_or(""))
        snapshot_writer_->remove(open->name);  // back to what is saved
    else
        snapshot_writer_->write(std::move(snapshot));
}

void BrailleFrame::forget_snapshot(const std::string& name) {
    if (snapshot_writer_) snapshot_writer_->remove(name);
}

void BrailleFrame::stop_recovery() {
    snapshot_timer_.Stop();
    snapshot_writer_.reset();  // finishes the writes and removals asked for
}

void BrailleFrame::offer_recovery() {
    for (const auto& found : recovery::find_unsaved(recovery_dir_, documents_.workspace_dir())) {
        if (!found.snapshot) {
            show_message(
                text_format::fill(_("A recovery snapshot could not be read. It was kept as {path}.\n\n{error}"),
                                  {{"path", text_format::utf8(file_io::path_to_utf8(found.path))},
                                   {"error", text_format::utf8(found.error)}}),
                _("Error"), wxICON_ERROR);
            continue;
        }
        const recovery::Snapshot& snapshot = *found.snapshot;
        wxMessageDialog ask(this,
                            text_format::fill(_("Kelvaro did not close normally. Restore the unsaved changes to "
                                                "\"{name}\"?"),
                                              {{"name", text_format::utf8(snapshot.name)}}),
                            _("Restore Unsaved Changes"), wxYES_NO | wxYES_DEFAULT | wxICON_QUESTION);
        ask.SetYesNoLabels(_("Restore"), _("Discard"));
        if (ask.ShowModal() != wxID_YES) {
            std::error_code ec;
            std::filesystem::remove(found.path, ec);
            continue;
        }
        if (!save_open_document_with_feedback()) continue;
        if (documents_.find(snapshot.name)) {
            open_document_by_name(snapshot.name);
        } else if (!create_document(snapshot.name, "", std::string())) {
            continue;  // said why; the snapshot stays for the next start
        }
        // Into the editors only: the package changes at the next save point.
        source_editor()->SetValue(text_format::utf8(snapshot.text));
        braille_editor()->SetValue(text_format::utf8(snapshot.braille));
        editors_->reset_history();
    }
}

}  // namespace kelvaro
