/*
 * Turns a run of changes into one snapshot write. Each schedule() restarts a one-shot timer; when
 * it fires, the editors are read and compared, and the writer is told to write or remove. Before
 * start() and after stop() there is no writer, and these calls do nothing.
 */
#include "app/recovery_controller.h"

#include <wx/app.h>

namespace kelvaro {

RecoveryController::RecoveryController(Callbacks callbacks) : callbacks_(std::move(callbacks)) {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { write_if_unsaved(); });
}

RecoveryController::~RecoveryController() { stop(); }

void RecoveryController::start(const std::filesystem::path& dir) {
    // Only a weak pointer is captured, and it is locked inside the queued call: CallAfter() runs
    // that later, when the controller may be gone.
    std::weak_ptr<RecoveryController*> self = self_;
    writer_ = std::make_unique<recovery::Writer>(dir, [self](const std::optional<std::string>& failure) {
        wxTheApp->CallAfter([self, failure] {
            if (auto alive = self.lock(); alive && (*alive)->callbacks_.snapshots_failing)
                (*alive)->callbacks_.snapshots_failing(failure);
        });
    });
}

void RecoveryController::schedule() {
    if (writer_) timer_.StartOnce(SNAPSHOT_DELAY_MS);
}

void RecoveryController::write_if_unsaved() {
    if (!writer_) return;
    std::optional<recovery::Snapshot> snapshot = callbacks_.editors();
    if (!snapshot) return;
    if (callbacks_.unsaved(*snapshot))
        writer_->write(std::move(*snapshot));
    else
        writer_->remove(snapshot->name);  // back to what is saved
}

void RecoveryController::forget(const std::string& name) {
    if (writer_) writer_->remove(name);
}

void RecoveryController::stop() {
    timer_.Stop();
    writer_.reset();  // finishes the writes and removals asked for
}

}  // namespace kelvaro
