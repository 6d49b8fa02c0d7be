// Find and replace without a window: case, whole words, wrapping, the
// count and text of Replace All, braille found as cells or ASCII.
#include "app/text_search.h"

#include <gtest/gtest.h>

using namespace kelvaro;
using text_search::Match;
using text_search::Options;

namespace {

// Each expected match is {position, length}, counted in code points. In "cat concat cats cat." the
// whole-word search keeps 0 and 16 and drops the hits at 7 and 11, because a letter adjoins each
// of those.
TEST(TextSearch, FindsWithCaseAndWholeWord) {
    struct Case {
        const char* what;
        std::u32string text;
        std::u32string needle;
        Options options;
        std::vector<Match> expected;
    } cases[] = {
        {"any case", U"Cat cat CAT", U"cat", {}, {{0, 3}, {4, 3}, {8, 3}}},
        {"match case", U"Cat cat CAT", U"cat", {.match_case = true}, {{4, 3}}},
        {"whole word skips parts of words", U"cat concat cats cat.", U"cat", {.whole_word = true}, {{0, 3}, {16, 3}}},
        {"whole word next to Chinese punctuation", U"「cat」", U"cat", {.whole_word = true}, {{1, 3}}},
        {"non-ASCII case folding keeps positions", U"ÄRGER ärger", U"ärger", {}, {{0, 5}, {6, 5}}},
        {"Chinese", U"點字與點字", U"點字", {}, {{0, 2}, {3, 2}}},
        {"matches do not overlap", U"aaaa", U"aa", {}, {{0, 2}, {2, 2}}},
        {"an empty needle finds nothing", U"abc", U"", {}, {}},
    };
    // The whole vector is compared, so a missing, extra or reordered match fails the case just as
    // a wrong position does.
    for (const auto& c : cases) EXPECT_EQ(text_search::find_all(c.text, c.needle, c.options), c.expected) << c.what;
}

// A match beginning exactly at `from` counts as the next one: starting at 8 finds 8, while
// starting at 1 has passed the match at 0 and also gets 8.
TEST(TextSearch, FindNextStartsAtTheCaretAndWraps) {
    const std::u32string text = U"one two one two";
    struct Case {
        std::size_t from;
        std::size_t position;
        // True when the search had to go round to the beginning. From 9 no "one" lies ahead, and
        // 100 is beyond the 15 characters, so both give position 0 with this set.
        bool wrapped;
    } cases[] = {{0, 0, false}, {1, 8, false}, {8, 8, false}, {9, 0, true}, {100, 0, true}};
    for (const auto& c : cases) {
        const auto found = text_search::find_next(text, U"one", c.from, {});
        // Stops the test here on an empty result, since the next lines dereference it.
        ASSERT_TRUE(found) << c.from;
        EXPECT_EQ(found->match.position, c.position) << c.from;
        EXPECT_EQ(found->wrapped, c.wrapped) << c.from;
    }
    // Wrapping goes round once: a needle that is nowhere gives an empty result.
    EXPECT_FALSE(text_search::find_next(text, U"three", 0, {}));
}

// Inserted text is not searched again: replacing "a" by "aa" in "a a" gives "aa aa" with a count
// of 2, where rescanning would find new matches without end.
TEST(TextSearch, ReplaceAllCountsAndKeepsTheRest) {
    struct Case {
        const char* what;
        std::u32string text, needle, replacement;
        Options options;
        std::u32string expected;
        std::size_t count;
    } cases[] = {
        {"every case", U"Tea tea TEA.", U"tea", U"茶", {}, U"茶 茶 茶.", 3},
        {"whole words only", U"tea team tea", U"tea", U"coffee", {.whole_word = true}, U"coffee team coffee", 2},
        {"a replacement that contains the needle", U"a a", U"a", U"aa", {}, U"aa aa", 2},
        {"nothing to replace", U"abc", U"x", U"y", {}, U"abc", 0},
        {"deleting", U"a-b-c", U"-", U"", {}, U"abc", 2},
    };
    for (const auto& c : cases) {
        const auto result = text_search::replace_all(c.text, c.needle, c.replacement, c.options);
        EXPECT_EQ(result.text, c.expected) << c.what;
        EXPECT_EQ(result.count, c.count) << c.what;
    }
}

// The typed needle and the text may each be ASCII or Unicode cells, so "AB", "ab" and ⠁⠃ find the
// same place. Positions index the text as it is shown: five cells and a space come before the hit
// at 6.
TEST(TextSearch, BrailleIsFoundByItsCellsInEitherForm) {
    struct Case {
        const char* what;
        std::u32string braille;
        std::u32string typed;
        std::optional<std::size_t> position;
    } cases[] = {
        {"ASCII typed, cells shown", U"⠓⠑⠇⠇⠕ ⠁⠃", U"AB", 6}, {"lower-case ASCII", U"⠓⠑⠇⠇⠕⠀⠁⠃", U"ab", 6},
        {"cells typed, ASCII shown", U"HELLO AB", U"⠁⠃", 6}, {"a space is a blank cell", U"⠁⠀⠃", U"A B", 0},
        {"across a line feed", U"⠁\n⠃", U"⠁\n⠃", 0},         {"other cells do not match", U"⠁⠉", U"AB", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = text_search::find_next_in_braille(c.braille, c.typed, 0);
        // Checks that both are filled or both are empty, so *c.position below is read only when it
        // holds a value.
        ASSERT_EQ(found.has_value(), c.position.has_value()) << c.what;
        if (found) {
            EXPECT_EQ(found->match.position, *c.position) << c.what;
        }
    }
}

}  // namespace
