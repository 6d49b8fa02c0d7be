#include "base/text_change.h"

#include <gtest/gtest.h>

#include "base/unicode_text.h"

using namespace kelvaro;
using text::TextChange;

namespace {

TEST(TextChange, TheChangedSpanLiesBetweenTheCommonBeginningAndEnd) {
    const struct Case {
        std::u32string before;
        std::u32string after;
        TextChange change;
    } cases[] = {
        {U"abc", U"abc", {3, U"", U""}},
        {U"ac", U"abc", {1, U"", U"b"}},
        {U"abc", U"ac", {1, U"b", U""}},
        {U"abc", U"aXc", {1, U"b", U"X"}},
        {U"", U"新的", {0, U"", U"新的"}},
        {U"舊的", U"", {0, U"舊的", U""}},
        // In a run of one letter, the letter added or removed is the last.
        {U"aa", U"aaa", {2, U"", U"a"}},
        {U"abab", U"ab", {2, U"ab", U""}},
        {U"x😀y", U"x😀😀y", {2, U"", U"😀"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::to_utf8(c.before) + " -> " + text::to_utf8(c.after));
        const TextChange change = text::change_between(c.before, c.after);
        EXPECT_EQ(change, c.change);
        // Applied to the text before, it gives the text after.
        std::u32string applied = c.before;
        applied.replace(change.position, change.removed.size(), change.inserted);
        EXPECT_EQ(applied, c.after);
    }
}

}  // namespace
