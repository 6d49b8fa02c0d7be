/*
 * Keeps undo and redo as two stacks of steps, done_ and undone_, each step holding one or more
 * edits. A new edit joins the open step or starts one, and closing a step tries to merge it into
 * the step before. Undo and redo move a whole step from one stack to the other and return the
 * edits for the caller to apply, as the text itself is not held here.
 */
#include "app/edit_history.h"

#include <utility>

namespace kelvaro {

void EditHistory::reset() {
    done_.clear();
    undone_.clear();
    sealed_ = false;
    step_open_ = false;
}

void EditHistory::record(Edit edit, Clock::time_point now) {
    if (edit.removed == edit.inserted) return;
    undone_.clear();
    if (!step_open_) {
        // After a seal the new step may not merge, and the seal is used up: the edit following it
        // can merge again.
        done_.push_back(Step{{}, now, !sealed_});
        sealed_ = false;
        step_open_ = true;
    }
    done_.back().edits.push_back(std::move(edit));
    done_.back().time = now;
    if (action_depth_ == 0) close_step();
}

void EditHistory::record_step(Edit edit, Clock::time_point now) {
    if (step_open_) close_step();
    sealed_ = true;
    // With the depth at zero, record closes the step at once even inside an action; the depth is
    // put back so that the later end_action still matches.
    const int depth = std::exchange(action_depth_, 0);
    record(std::move(edit), now);
    action_depth_ = depth;
    sealed_ = true;
}

void EditHistory::begin_action() { ++action_depth_; }

void EditHistory::end_action() {
    if (action_depth_ == 0) return;
    if (--action_depth_ == 0 && step_open_) close_step();
}

void EditHistory::close_step() {
    step_open_ = false;
    if (done_.size() >= 2 && merge(done_[done_.size() - 2], done_.back())) done_.pop_back();
    if (done_.size() > MAX_STEPS) done_.erase(done_.begin());
}

bool EditHistory::merge(Step& last_step, const Step& step) {
    if (!step.may_merge || step.edits.size() != 1) return false;
    if (step.time - last_step.time > MERGE_WINDOW) return false;
    const Edit& edit = step.edits.front();
    Edit& last = last_step.edits.back();
    const bool typing = edit.removed.empty() && edit.inserted.size() == 1 && edit.inserted[0] != U'\n';
    const bool last_typing = last.removed.empty() && !last.inserted.empty() && last.inserted.back() != U'\n';
    // An insertion of "ab" at 5 ends at 7, so a letter typed at 7 joins it and one typed at 6 does
    // not.
    if (typing && last_typing && edit.position == last.position + last.inserted.size()) {
        last.inserted += edit.inserted;
        last_step.time = step.time;
        return true;
    }
    const bool deleting = edit.inserted.empty() && edit.removed.size() == 1;
    const bool last_deleting = last.inserted.empty() && !last.removed.empty();
    if (deleting && last_deleting) {
        // With the last deletion at 7, Backspace reports 6, and its character goes in front.
        if (edit.position + 1 == last.position) {  // Backspace
            last.removed = edit.removed + last.removed;
            last.position = edit.position;
            last_step.time = step.time;
            return true;
        }
        if (edit.position == last.position) {  // Delete
            last.removed += edit.removed;
            last_step.time = step.time;
            return true;
        }
    }
    return false;
}

std::optional<EditHistory::Replay> EditHistory::undo() {
    if (step_open_) close_step();
    if (done_.empty()) return std::nullopt;
    Step step = std::move(done_.back());
    done_.pop_back();
    Replay replay;
    // Later edits were made on the result of earlier ones, so they are taken back first, with
    // removed and inserted swapped.
    for (auto edit = step.edits.rbegin(); edit != step.edits.rend(); ++edit)
        replay.edits.push_back({edit->position, edit->inserted, edit->removed});
    const Edit& first = step.edits.front();
    replay.caret = first.position + first.removed.size();
    undone_.push_back(std::move(step));
    sealed_ = true;
    return replay;
}

std::optional<EditHistory::Replay> EditHistory::redo() {
    if (step_open_) close_step();
    if (undone_.empty()) return std::nullopt;
    Step step = std::move(undone_.back());
    undone_.pop_back();
    Replay replay{step.edits, 0};
    const Edit& last = step.edits.back();
    replay.caret = last.position + last.inserted.size();
    done_.push_back(std::move(step));
    sealed_ = true;  // typing after it is a step of its own
    return replay;
}

}  // namespace kelvaro
