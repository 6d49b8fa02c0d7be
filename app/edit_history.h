#pragma once
// Undo and redo for the source editor, whose toolkit control has none on
// GTK. Each change is kept as the replaced span (position, removed text,
// inserted text), not as a copy of the whole text; typing or deleting
// character by character in one place merges into one step.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelvaro {

class EditHistory {
public:
    using Clock = std::chrono::steady_clock;

    struct State {
        std::u32string text;
        std::size_t caret = 0;
    };

    // Forgets every step: the editor now holds `text` (a document opened).
    void reset(std::u32string text);
    // The editor's text became `text` through the user's editing.
    void record(const std::u32string& text, Clock::time_point now = Clock::now());
    // As record, but a step of its own that nothing merges with (Replace All:
    // one undo takes back every replacement, and nothing typed after).
    void record_step(const std::u32string& text, Clock::time_point now = Clock::now());
    // The text before the last step (and the caret where it was), or absent.
    std::optional<State> undo();
    std::optional<State> redo();

    bool can_undo() const { return !done_.empty(); }
    bool can_redo() const { return !undone_.empty(); }

private:
    struct Step {
        std::size_t position;
        std::u32string removed;
        std::u32string inserted;
        Clock::time_point time;
    };
    // Typing or deleting in one place within this time is one step.
    static constexpr std::chrono::milliseconds MERGE_WINDOW{1500};
    static constexpr std::size_t MAX_STEPS = 1000;

    bool merge(const Step& step);

    std::u32string text_;
    std::vector<Step> done_;
    std::vector<Step> undone_;
    bool sealed_ = false;  // the next change starts a step of its own
};

}  // namespace kelvaro
