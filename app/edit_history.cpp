#include "app/edit_history.h"

#include <algorithm>

namespace kelvaro {

void EditHistory::reset(std::u32string text) {
    text_ = std::move(text);
    done_.clear();
    undone_.clear();
    sealed_ = false;
}

void EditHistory::record(const std::u32string& text, Clock::time_point now) {
    if (text == text_) return;
    // The changed span: what lies between the common beginning and end.
    const std::size_t shorter = std::min(text.size(), text_.size());
    std::size_t prefix = 0;
    while (prefix < shorter && text[prefix] == text_[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && text[text.size() - 1 - suffix] == text_[text_.size() - 1 - suffix]) ++suffix;
    Step step{prefix, text_.substr(prefix, text_.size() - prefix - suffix),
              text.substr(prefix, text.size() - prefix - suffix), now};
    text_ = text;
    undone_.clear();
    const bool may_merge = !sealed_;
    sealed_ = false;
    if (may_merge && merge(step)) return;
    done_.push_back(std::move(step));
    if (done_.size() > MAX_STEPS) done_.erase(done_.begin());
}

void EditHistory::record_step(const std::u32string& text, Clock::time_point now) {
    sealed_ = true;
    record(text, now);
    sealed_ = true;
}

bool EditHistory::merge(const Step& step) {
    if (done_.empty()) return false;
    Step& last = done_.back();
    if (step.time - last.time > MERGE_WINDOW) return false;
    const bool typing = step.removed.empty() && step.inserted.size() == 1 && step.inserted[0] != U'\n';
    const bool last_typing = last.removed.empty() && !last.inserted.empty() && last.inserted.back() != U'\n';
    if (typing && last_typing && step.position == last.position + last.inserted.size()) {
        last.inserted += step.inserted;
        last.time = step.time;
        return true;
    }
    const bool deleting = step.inserted.empty() && step.removed.size() == 1;
    const bool last_deleting = last.inserted.empty() && !last.removed.empty();
    if (deleting && last_deleting) {
        if (step.position + 1 == last.position) {  // Backspace
            last.removed = step.removed + last.removed;
            last.position = step.position;
            last.time = step.time;
            return true;
        }
        if (step.position == last.position) {  // Delete
            last.removed += step.removed;
            last.time = step.time;
            return true;
        }
    }
    return false;
}

std::optional<EditHistory::State> EditHistory::undo() {
    if (done_.empty()) return std::nullopt;
    Step step = std::move(done_.back());
    done_.pop_back();
    text_.replace(step.position, step.inserted.size(), step.removed);
    State state{text_, step.position + step.removed.size()};
    undone_.push_back(std::move(step));
    return state;
}

std::optional<EditHistory::State> EditHistory::redo() {
    if (undone_.empty()) return std::nullopt;
    Step step = std::move(undone_.back());
    undone_.pop_back();
    text_.replace(step.position, step.removed.size(), step.inserted);
    State state{text_, step.position + step.inserted.size()};
    done_.push_back(std::move(step));
    return state;
}

}  // namespace kelvaro
