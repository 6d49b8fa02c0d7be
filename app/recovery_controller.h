#pragma once
// The open document's crash-recovery snapshot: a few seconds after the last
// change, what its editors hold is written (on the recovery writer's own
// thread) while it differs from the saved package, and removed once it does
// not. The window says what its editors hold; the controller knows when.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <wx/timer.h>

#include "storage/recovery.h"

namespace kelvaro {

class RecoveryController {
public:
    struct Callbacks {
        // The open document's name and what its editors hold; absent when none is open.
        std::function<std::optional<recovery::Snapshot>()> editors;
        // Whether those differ from the document's saved package.
        std::function<bool(const recovery::Snapshot& editors)> unsaved;
        // On the GUI thread: snapshots stopped being written (the reason) or
        // are written again (none).
        std::function<void(const std::optional<std::string>& failure)> snapshots_failing = {};
    };

    static constexpr int SNAPSHOT_DELAY_MS = 3000;

    explicit RecoveryController(Callbacks callbacks);
    // Finishes the writes and removals asked for.
    ~RecoveryController();
    RecoveryController(const RecoveryController&) = delete;
    RecoveryController& operator=(const RecoveryController&) = delete;

    // Snapshots go to `dir` from now on.
    void start(const std::filesystem::path& dir);
    // After a change: restarted by every one, so written once typing pauses.
    void schedule();
    // Writes or removes the open document's snapshot now.
    void write_if_unsaved();
    // A save point: the package holds the editors.
    void forget(const std::string& name);
    // Stops the timer and finishes the writer's work.
    void stop();

private:
    Callbacks callbacks_;
    std::unique_ptr<recovery::Writer> writer_;  // absent until started
    wxTimer timer_;
    // Gone with the controller: a report still on its way is dropped.
    std::shared_ptr<RecoveryController*> self_ = std::make_shared<RecoveryController*>(this);
};

}  // namespace kelvaro
