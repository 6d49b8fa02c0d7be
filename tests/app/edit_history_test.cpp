#include "app/edit_history.h"

#include <gtest/gtest.h>

using namespace kelvaro;
using namespace std::chrono_literals;

namespace {

class History : public ::testing::Test {
protected:
    // Applies each text as the editor would report it, `gap` apart.
    void type(std::initializer_list<std::u32string> texts, std::chrono::milliseconds gap = 100ms) {
        for (const auto& t : texts) {
            now += gap;
            history.record(t, now);
        }
    }
    std::u32string undo() { return history.undo().value_or(EditHistory::State{U"<none>", 0}).text; }
    std::u32string redo() { return history.redo().value_or(EditHistory::State{U"<none>", 0}).text; }

    EditHistory history;
    EditHistory::Clock::time_point now{};
};

TEST_F(History, TypingInOnePlaceIsOneStep) {
    history.reset(U"x");
    type({U"xa", U"xab", U"xabc"});
    EXPECT_EQ(undo(), U"x");
    EXPECT_EQ(redo(), U"xabc");
    EXPECT_EQ(redo(), U"<none>");
}

TEST_F(History, StepsBreakAtPausesLineFeedsAndJumps) {
    history.reset(U"");
    type({U"a", U"ab"});
    type({U"abc"}, 3s);  // after a pause
    type({U"abc\n"});    // a line feed
    type({U"abc\nd"});
    type({U"Xabc\nd"});  // elsewhere
    EXPECT_EQ(undo(), U"abc\nd");
    EXPECT_EQ(undo(), U"abc\n");
    EXPECT_EQ(undo(), U"abc");
    EXPECT_EQ(undo(), U"ab");
    EXPECT_EQ(undo(), U"");
    EXPECT_EQ(undo(), U"<none>");
}

TEST_F(History, DeletingMergesBackspaceAndDeleteAndRestoresTheCaret) {
    history.reset(U"hello world");
    type({U"hello worl", U"hello wor", U"hello wo"});  // Backspace three times
    auto state = history.undo();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->text, U"hello world");
    EXPECT_EQ(state->caret, 11u);
    history.reset(U"hello world");
    type({U"ello world", U"llo world"});  // Delete twice at the start
    EXPECT_EQ(undo(), U"hello world");
}

TEST_F(History, PasteAndReplaceAreOneStepAndANewEditDropsRedo) {
    history.reset(U"abc");
    type({U"a pasted text bc"});
    type({U"a pasted TEXT bc"});
    EXPECT_EQ(undo(), U"a pasted text bc");
    type({U"a pasted text bc!"});
    EXPECT_FALSE(history.can_redo());
    EXPECT_EQ(undo(), U"a pasted text bc");
    EXPECT_EQ(undo(), U"abc");
    history.reset(U"other document");
    EXPECT_FALSE(history.can_undo());
}

TEST_F(History, AStepOfItsOwnNeverMergesWithTyping) {
    // A replacement that adds one letter next to what was just typed looks
    // like typing; it must stay apart on both sides.
    history.reset(U"cat");
    type({U"cats"});
    now += 100ms;
    history.record_step(U"catss", now);
    type({U"catsss"});
    EXPECT_EQ(undo(), U"catss");
    EXPECT_EQ(undo(), U"cats");
    EXPECT_EQ(undo(), U"cat");
}

}  // namespace
