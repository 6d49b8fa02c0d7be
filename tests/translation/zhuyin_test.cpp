/*
 * Checks how a run of zhuyin is split into syllables and how a failed parse reports itself. A
 * table of readings drives one parameterised test, which expects either the syllables or a message
 * with an index. Further tests cover the text form of the error, its quoting and its snippet, and
 * the helper that inserts ㄦ before parsing. Indexes and snippets count in the sequence after that
 * insertion, not in the caller's text.
 */
#include "translation/zhuyin.h"

#include <gtest/gtest.h>

#include "base/unicode_text.h"

using namespace kelvaro;
using namespace kelvaro::zhuyin;

namespace {

// An empty message marks a reading that must parse; its index is then not looked at.
struct Case {
    std::u32string reading;
    std::vector<std::u32string> syllables;  // when it parses
    std::string message;                    // when it fails
    int index;
};

class Readings : public ::testing::TestWithParam<Case> {};

TEST_P(Readings, ParseOrFail) {
    const Case& c = GetParam();
    if (c.message.empty()) {
        EXPECT_EQ(normalize_zhuyin_sequence(c.reading), c.syllables);
        return;
    }
    try {
        normalize_zhuyin_sequence(c.reading);
        FAIL() << "accepted " << text::to_utf8(c.reading);
    } catch (const ParseError& e) {
        EXPECT_EQ(e.message(), c.message);
        EXPECT_EQ(e.index(), c.index);
    }
}

const char* FINAL = "缺少或不合法的韻母";
const char* NO_TONE = "缺少聲調（若是一聲，必須有空白）";
const char* BAD_TONE = "缺少或不合法的聲調（若是一聲，必須有空白）";
const char* TONE_FIRST = "音節不能以聲調開頭";
const char* SPACE = "只允許使用半形空白作為一聲；不允許其他空白字元";

// In "ㄓ ㄇ" the inserted ㄦ moves ㄇ from 2 to 3, so its missing final is reported at 4. "ㄖㄖ" has no
// tone after either initial, so nothing is inserted and the index stays 1.
INSTANTIATE_TEST_SUITE_P(
    Table, Readings,
    ::testing::Values(Case{U"ㄒㄧㄡ ㄒㄧˊ", {U"ㄒㄧㄡ ", U"ㄒㄧˊ"}, "", 0},
                      Case{U"ㄖ ㄖ ", {U"ㄖㄦ ", U"ㄖㄦ "}, "", 0}, Case{U"ㄖˋ", {U"ㄖㄦˋ"}, "", 0},
                      Case{U"ㄧㄣˊㄏㄤˊ", {U"ㄧㄣˊ", U"ㄏㄤˊ"}, "", 0}, Case{U"ㄦˊ", {U"ㄦˊ"}, "", 0},
                      Case{U"ㄉㄜ˙", {U"ㄉㄜ˙"}, "", 0}, Case{U"", {}, "", 0}, Case{U"ㄖㄖ", {}, FINAL, 1},
                      Case{U"ㄓ", {}, FINAL, 1}, Case{U"ㄇㄚ", {}, NO_TONE, 2}, Case{U"ˊㄇㄚ", {}, TONE_FIRST, 0},
                      Case{U"ㄇㄚˇ ", {}, TONE_FIRST, 3}, Case{U"ㄩㄚˊ", {}, BAD_TONE, 1}, Case{U"ㄓ ㄇ", {}, FINAL, 4},
                      Case{U"ㄇㄚ\t", {}, SPACE, 2}, Case{U"ㄇㄚ\u3000", {}, SPACE, 2}, Case{U"ㄇㄚˉ", {}, BAD_TONE, 2},
                      Case{U"ㄪㄚ ", {}, FINAL, 0}));

TEST(ParseError, TextForm) {
    try {
        normalize_zhuyin_sequence(U"ㄖㄖ");
        FAIL();
    } catch (const ParseError& e) {
        EXPECT_STREQ(e.what(), "缺少或不合法的韻母 (index=1, around='ㄖㄖ')");
        EXPECT_EQ(e.snippet(), U"ㄖㄖ");
    }
    // The snippet refers to the working sequence, ㄦ inserted.
    try {
        normalize_zhuyin_sequence(U"ㄓ ㄇ");
        FAIL();
    } catch (const ParseError& e) {
        EXPECT_EQ(e.snippet(), U"ㄓㄦ ㄇ");
    }
    // EXPECT_THROW also accepts derived types, so this holds ParseError to being catchable as an
    // InvalidValueError.
    EXPECT_THROW(normalize_zhuyin_sequence(U"ㄇㄚ"), InvalidValueError);
}

// Single quotes are the default; double quotes are used when the text has a single quote and no
// double one. With both present, the single quote is escaped.
TEST(ParseError, QuotedSnippets) {
    struct Q {
        std::u32string in;
        std::string out;
    } cases[] = {
        {U"ㄇㄚ", "'ㄇㄚ'"},
        {U"a'b", "\"a'b\""},
        {U"a'\"b", "'a\\'\"b'"},
        {U"a\tb\n\r", "'a\\tb\\n\\r'"},
        {U"\\", "'\\\\'"},
        {U"\u00a0\u3000", "'\\xa0\\u3000'"},
        {U"\U000E0001", "'\\U000e0001'"},
        {U"", "''"},
    };
    for (const auto& q : cases) EXPECT_EQ(quote_literal(q.in), q.out);
}

// Six syllables of three characters fill 0 to 17, ㄇ is at 18 and the space at 19 stands where a
// final is due. The snippet runs from 11 to 26: eight characters before the index and eight from
// it on.
TEST(ParseError, SnippetOfALongReading) {
    const std::u32string reading = U"ㄇㄚ ㄇㄚ ㄇㄚ ㄇㄚ ㄇㄚ ㄇㄚ ㄇ ㄇㄚ ㄇㄚ ㄇㄚ ";
    try {
        normalize_zhuyin_sequence(reading);
        FAIL();
    } catch (const ParseError& e) {
        EXPECT_EQ(e.index(), 19);
        EXPECT_EQ(e.snippet(), reading.substr(11, 16));
    }
}

// ㄔ before a space and ㄖ before ˋ gain ㄦ; ㄓ before ㄨ and a last ㄙ without a tone do not.
TEST(Bopomofo, ErInsertion) {
    EXPECT_EQ(detail::insert_er_for_special_initials(U"ㄔ ㄖˋㄓㄨㄙ"), U"ㄔㄦ ㄖㄦˋㄓㄨㄙ");
    EXPECT_EQ(detail::context(U"abc", 1), U"abc");
    EXPECT_EQ(detail::context(U"", 0), U"");
}

}  // namespace
