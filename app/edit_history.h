#pragma once
// Undo and redo for the source editor, whose toolkit control has none on
// GTK. The history holds the edits (position, removed text, inserted text)
// as the control reports them, never the whole text: a keystroke costs the
// same in a note and in a book. Typing or deleting character by character
// in one place merges into one step; the edits of one action of the user
// (typing over a selection, a paste that replaces one) are one step.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/text_change.h"

namespace kelvaro {

class EditHistory {
public:
    using Clock = std::chrono::steady_clock;

    using Edit = text::TextChange;

    // What undo or redo does to the editor's text: each edit in turn, then
    // the caret at `caret`.
    struct Replay {
        std::vector<Edit> edits;
        std::size_t caret = 0;
    };

    // Forgets every step: the editor now holds another text (a document opened).
    void reset();
    // The user changed the editor's text by `edit`.
    void record(Edit edit, Clock::time_point now = Clock::now());
    // As record, but a step of its own that nothing merges with (Replace All:
    // one undo takes back every replacement, and nothing typed after).
    void record_step(Edit edit, Clock::time_point now = Clock::now());
    // The edits of one action of the user, between these two, are one step.
    // They may nest; the outermost pair counts.
    void begin_action();
    void end_action();

    // The edits that take back the last step, or bring back the last undone.
    std::optional<Replay> undo();
    std::optional<Replay> redo();

    bool can_undo() const { return !done_.empty(); }
    bool can_redo() const { return !undone_.empty(); }

private:
    struct Step {
        std::vector<Edit> edits;  // in the order they were made
        Clock::time_point time;
        bool may_merge = true;  // into the step before it
    };
    // Typing or deleting in one place within this time is one step.
    static constexpr std::chrono::milliseconds MERGE_WINDOW{1500};
    static constexpr std::size_t MAX_STEPS = 1000;

    // Adds `step` to the one before it when they are one run of typing or
    // deleting.
    static bool merge(Step& last_step, const Step& step);
    // The step being recorded is complete: merged, or kept as it is.
    void close_step();

    std::vector<Step> done_;
    std::vector<Step> undone_;
    bool sealed_ = false;     // the next change starts a step of its own
    int action_depth_ = 0;    // begin_action calls not yet ended
    bool step_open_ = false;  // done_.back() takes the action's further edits
};

}  // namespace kelvaro
