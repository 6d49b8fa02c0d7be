#include "app/edit_history.h"

#include <gtest/gtest.h>

using namespace kelvaro;
using namespace std::chrono_literals;
using Edit = EditHistory::Edit;

namespace {

// The history beside an editor's text: edits go into both, and what undo
// and redo give back is applied to the text, as the window does.
class History : public ::testing::Test {
protected:
    void start(std::u32string t) {
        text = std::move(t);
        history.reset();
    }
    // The text becomes each of `texts` in turn, `gap` apart, one edit each.
    void type(std::initializer_list<std::u32string> texts, std::chrono::milliseconds gap = 100ms) {
        for (const auto& t : texts) {
            now += gap;
            history.record(text::change_between(text, t), now);
            text = t;
        }
    }
    // One action of the user, made of these edits.
    void act(std::initializer_list<Edit> edits) {
        now += 100ms;
        history.begin_action();
        for (const auto& edit : edits) {
            apply(edit);
            history.record(edit, now);
        }
        history.end_action();
    }
    // The program's replacement of the whole text (Replace All).
    void replace_all(const std::u32string& t) {
        now += 100ms;
        history.record_step(text::change_between(text, t), now);
        text = t;
    }
    std::u32string undo() { return replay(history.undo()); }
    std::u32string redo() { return replay(history.redo()); }

    void apply(const Edit& edit) {
        // An edit removes what the text holds there, or it would damage it.
        ASSERT_LE(edit.position + edit.removed.size(), text.size());
        ASSERT_EQ(text.substr(edit.position, edit.removed.size()), edit.removed) << "at " << edit.position;
        text.replace(edit.position, edit.removed.size(), edit.inserted);
    }
    std::u32string replay(const std::optional<EditHistory::Replay>& r) {
        if (!r) return U"<none>";
        for (const auto& edit : r->edits) apply(edit);
        caret = r->caret;
        return text;
    }

    EditHistory history;
    std::u32string text;
    std::size_t caret = 0;
    EditHistory::Clock::time_point now{};
};

TEST_F(History, TypingInOnePlaceIsOneStep) {
    start(U"x");
    type({U"xa", U"xab", U"xabc"});
    EXPECT_EQ(undo(), U"x");
    EXPECT_EQ(redo(), U"xabc");
    EXPECT_EQ(redo(), U"<none>");
}

TEST_F(History, StepsBreakAtPausesLineFeedsAndJumps) {
    start(U"");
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
    start(U"hello world");
    type({U"hello worl", U"hello wor", U"hello wo"});  // Backspace three times
    EXPECT_EQ(undo(), U"hello world");
    EXPECT_EQ(caret, 11u);
    start(U"hello world");
    type({U"ello world", U"llo world"});  // Delete twice at the start
    EXPECT_EQ(undo(), U"hello world");
}

TEST_F(History, PasteAndReplaceAreOneStepAndANewEditDropsRedo) {
    start(U"abc");
    type({U"a pasted text bc"});
    type({U"a pasted TEXT bc"});
    EXPECT_EQ(undo(), U"a pasted text bc");
    type({U"a pasted text bc!"});
    EXPECT_FALSE(history.can_redo());
    EXPECT_EQ(undo(), U"a pasted text bc");
    EXPECT_EQ(undo(), U"abc");
    start(U"other document");
    EXPECT_FALSE(history.can_undo());
}

TEST_F(History, AStepOfItsOwnNeverMergesWithTyping) {
    // A replacement that adds one letter next to what was just typed looks
    // like typing; it must stay apart on both sides.
    start(U"cat");
    type({U"cats"});
    replace_all(U"catss");
    type({U"catsss"});
    EXPECT_EQ(undo(), U"catss");
    EXPECT_EQ(undo(), U"cats");
    EXPECT_EQ(undo(), U"cat");
}

TEST_F(History, TheEditsOfOneActionAreOneStep) {
    const struct Case {
        const char* name;
        std::u32string before;
        std::vector<Edit> edits;
        std::u32string after;
        std::size_t caret_after_undo;
    } cases[] = {
        {"typing over a selection", U"abcd", {{1, U"bc", U""}, {1, U"", U"X"}}, U"aXd", 3},
        {"pasting over a selection", U"one two", {{4, U"two", U""}, {4, U"", U"三\n四"}}, U"one 三\n四", 7},
        {"overwriting a character", U"cat", {{1, U"a", U""}, {1, U"", U"u"}}, U"cut", 2},
        {"dragging text to the end", U"abcdef", {{6, U"", U"cd"}, {2, U"cd", U""}}, U"abefcd", 6},
        {"a character beyond the basic plane", U"a😀b", {{1, U"😀", U""}, {1, U"", U"𠀀"}}, U"a𠀀b", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.before);
        type({c.before + U"!"}, 3s);  // an earlier step, which stays
        type({c.before}, 3s);
        now += 3s;
        history.begin_action();
        for (const auto& edit : c.edits) {
            apply(edit);
            history.record(edit, now);
        }
        history.end_action();
        ASSERT_EQ(text, c.after);
        EXPECT_EQ(undo(), c.before);
        EXPECT_EQ(caret, c.caret_after_undo);
        EXPECT_EQ(redo(), c.after);
        EXPECT_EQ(undo(), c.before);
        EXPECT_EQ(undo(), c.before + U"!");
    }
}

TEST_F(History, TypingOnAfterTypingOverASelectionJoinsIt) {
    start(U"hello world");
    act({{6, U"world", U""}, {6, U"", U"t"}});
    type({U"hello th", U"hello the"});
    EXPECT_EQ(undo(), U"hello world");
    EXPECT_EQ(redo(), U"hello the");
}

TEST_F(History, NestedActionsAreOneStep) {
    start(U"ab");
    now += 100ms;
    history.begin_action();
    history.begin_action();
    apply({0, U"a", U""});
    history.record({0, U"a", U""}, now);
    history.end_action();
    apply({1, U"", U"c"});
    history.record({1, U"", U"c"}, now);
    history.end_action();
    history.end_action();  // one too many: nothing to end
    ASSERT_EQ(text, U"bc");
    EXPECT_EQ(undo(), U"ab");
    EXPECT_EQ(undo(), U"<none>");
}

TEST_F(History, TypingAfterAnUndoIsAStepOfItsOwn) {
    start(U"");
    type({U"a"});
    type({U"a\n"});
    EXPECT_EQ(undo(), U"a");
    type({U"ab"});  // right after "a" and soon after it, but after the undo
    EXPECT_EQ(undo(), U"a");
    EXPECT_EQ(undo(), U"");
}

}  // namespace
