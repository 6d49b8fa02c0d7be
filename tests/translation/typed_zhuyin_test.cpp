// Zhuyin typed in the text against liblouis's own braille for a character
// of the same reading: a typed syllable must read as that character does.

#include <gtest/gtest.h>

#include "base/unicode_text.h"
#include "translation/conversion.h"
#include "translation/zhuyin.h"

using namespace kelvaro;

namespace {

// Returns the full padded lines, so two texts compare equal only if their cells, line breaks and
// padding agree.
std::u32string braille_of(const std::u32string& text) {
    conversion::Settings s;
    s.tables = table_map::default_tables();
    s.width = 40;
    s.workers = 1;
    return conversion::convert(text, s).braille;
}

struct SameAs {
    std::u32string typed;
    std::u32string han;  // read the same way by zh-tw.ctb
};

TEST(TypedZhuyin, SyllablesGiveTheCellsOfTheirCharacters) {
    const SameAs cases[] = {
        {U"ㄒㄧㄥˊ", U"行"},
        {U"ㄨㄢˋ", U"萬"},
        {U"ㄒㄩㄝˊ", U"學"},
        {U"ㄨㄢ", U"灣"},
        {U"ㄨㄢˉ", U"灣"},
        {U"ㄐㄧㄥ", U"經"},
        {U"ㄍㄨㄛˊ", U"國"},
        {U"ㄩㄢˊ", U"元"},
        {U"ㄧㄚˊ", U"牙"},
        {U"ㄓˋ", U"志"},
        {U"ㄙˋ", U"四"},
        {U"ㄔㄨㄤ", U"窗"},
        {U"ㄌㄩˋ", U"綠"},
        {U"ㄉㄜ˙", U"的"},
        {U"ㄊㄞˊㄨㄢ", U"臺灣"},
        {U"ㄏㄠˇ ㄇㄚ˙", U"好 嗎"},
        {U"ㄧㄣˊㄏㄤˊ", U"銀行"},
        {U"ㄑㄩㄢˊ", U"全"},
        {U"ㄓㄨㄥ ㄒㄧㄣ", U"中 心"},
        {U"ㄇㄚ˙", U"嗎"},
        {U"ㄦˊ", U"兒"},
        {U"ㄩㄥˇ", U"永"},
        {U"ㄏㄨㄟˋ", U"會"},
    };
    // Both sides go through the same conversion, so no cells are written out here: if the table
    // changes a character, the typed syllable has to follow. The first tone may be left unmarked
    // or typed as ˉ, and both forms of ㄨㄢ must give the cells of 灣.
    for (const auto& c : cases) EXPECT_EQ(braille_of(c.typed), braille_of(c.han)) << text::to_utf8(c.typed);
}

TEST(TypedZhuyin, LoneSymbolsStaySymbolBySymbol) {
    // Today's cells: each symbol its own cell.
    const std::pair<std::u32string, std::u32string> cases[] = {
        {U"ㄅ ㄆ ㄇ", U"⠕⠀⠏⠀⠍"}, {U"ㄅㄆㄇㄈ", U"⠕⠏⠍⠟"}, {U"ㄚ", U"⠜"}, {U"ㄓ", U"⠁"},
        {U"ㄧㄨㄩ", U"⠡⠌⠳"},     {U"ㄢㄣ", U"⠧⠥"},       {U"ˊ", U"⠂"},  {U"ㄅˊ", U"⠕⠂"},
    };
    for (const auto& [typed, cells] : cases) {
        const std::u32string braille = braille_of(typed);
        // The braille is padded to the width, so the expected cells are checked at the front, and
        // the check below requires blanks from there on. Extra cells after the symbols would fail
        // there.
        EXPECT_EQ(braille.substr(0, cells.size()), cells) << text::to_utf8(typed);
        EXPECT_EQ(braille.find_first_not_of(U'\u2800', cells.size()), std::u32string::npos) << text::to_utf8(typed);
    }
}

TEST(TypedZhuyin, ThePrintSideShowsItAsTyped) {
    struct Case {
        std::u32string text;
        int width;
        std::u32string placed;  // lines of the placed source, as shown beside the braille
    } cases[] = {
        {U"ㄒㄧㄥˊ行 ㄅ ㄆ", 40, U"ㄒㄧㄥˊ行 ㄅ ㄆ"},
        {U"ㄊㄞˊㄨㄢ⠁ㄓˋ", 40, U"ㄊㄞˊㄨㄢ⠁ㄓˋ"},  // cells typed as cells stay cells
        {U"好好ㄋㄧˇ ㄏㄠˇ\nㄅㄆㄇ", 10, U"好好ㄋㄧˇ \nㄏㄠˇ\nㄅㄆㄇ"},
    };
    for (const auto& c : cases) {
        conversion::Settings s;
        s.tables = table_map::default_tables();
        s.width = c.width;
        s.workers = 1;
        const auto result = conversion::convert(c.text, s);
        // The placed source is matched against the text to get back what was typed. At width 10
        // the third case breaks after the typed space, and that space stays at the end of the line
        // it closes.
        EXPECT_EQ(conversion::typed_source(result.placed_source, c.text), c.placed) << text::to_utf8(c.text);
    }
}

TEST(TypedZhuyin, RunsThatAreSyllables) {
    const std::pair<std::u32string, std::vector<std::u32string>> cases[] = {
        {U"ㄒㄧㄥˊ", {U"ㄒㄧㄥˊ"}},
        {U"ㄊㄞˊㄨㄢ", {U"ㄊㄞˊ", U"ㄨㄢ "}},
        {U"ㄨㄢ", {U"ㄨㄢ "}},
        {U"ㄓˋ", {U"ㄓㄦˋ"}},
        {U"ㄧˉ", {U"ㄧ "}},
        {U"ㄕㄓˋ", {U"ㄕㄦ ", U"ㄓㄦˋ"}},
        {U"ㄅ", {}},
        {U"ㄚ", {}},
        {U"ㄧㄨㄩ", {}},
        {U"ㄅㄆㄇ", {}},
        {U"ˋㄇㄚ", {}},
        {U"ㄇㄚˇˇ", {}},
    };
    // The result is all or nothing: ㄇㄚˇˇ gives no syllables, although its first three symbols
    // would read as one. Readings come back in normal form: an unmarked or ˉ tone becomes a
    // trailing space, and ㄓˋ becomes ㄓㄦˋ. A lone ㄚ doesn't count as a syllable, but ㄧ with a typed
    // tone does.
    for (const auto& [run, syllables] : cases) EXPECT_EQ(zhuyin::typed_syllables(run), syllables) << text::to_utf8(run);
}

}  // namespace
