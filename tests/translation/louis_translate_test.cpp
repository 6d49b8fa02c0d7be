#include "translation/internal/louis_translate.h"

#include <cstdint>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "base/unicode_text.h"
#include "translation/conversion_types.h"
#include "translation/louis_gate.h"

using namespace kelvaro;
using kelvaro::translate::TranslationResult;

namespace {

using Tokens = std::vector<std::u32string>;

TEST(TranslationResult, EmptyTextGivesEmptyRecord) {
    EXPECT_EQ(translate::translate("zh-tw.ctb", U""), TranslationResult());
}

TEST(TranslationResult, OneTokenPerCharacter) {
    const auto r = translate::translate("en-ueb-g1.ctb", U"ab");
    EXPECT_EQ(r, TranslationResult(Tokens{U"a", U"b"}, U"\u2801\u2803", {0, 1}, {0, 1}));
    // dots 1, 2 and 5 are bits 0x13
    EXPECT_EQ(translate::translate("en-ueb-g1.ctb", U"h").braille, U"\u2813");
}

TEST(TranslationResult, NulsLeaveNoToken) {
    const auto r = translate::translate("en-ueb-g1.ctb", std::u32string(U"a\0b", 3));
    EXPECT_EQ(r.raw, (Tokens{U"a", U"b"}));
    EXPECT_EQ(r.raw_to_braille_pos.size(), 2u);
}

TEST(TranslationResult, AtomicPieceIsOneTokenOfItsSource) {
    const auto reading = translate::translate("zh-tw.ctb", U"ㄊㄞˊ");
    const auto r = translate::translate_as_single_token("zh-tw.ctb", U"ㄊㄞˊ", U"台");
    EXPECT_EQ(r.raw, Tokens{U"台"});
    EXPECT_EQ(r.braille, reading.braille);
    EXPECT_EQ(r.braille_to_raw_pos, std::vector<int>(r.braille.size(), 0));
    EXPECT_EQ(r.raw_to_braille_pos, std::vector<int>{0});
    EXPECT_EQ(translate::translate_as_single_token("zh-tw.ctb", U"", U"台"), TranslationResult());
}

TEST(TranslationResult, UnknownTableIsATranslationFailure) {
    EXPECT_THROW(translate::translate("no-such.ctb", U"a"), louis_gate::TranslationError);
}

// Dictionary cells skip liblouis: for the tables that pass cells through,
// that is exactly what liblouis gives, so their output does not change.
TEST(TranslationResult, CellsPassThroughAsLiblouisGivesThem) {
    std::u32string all;
    for (char32_t c = translate::BRAILLE_UNICODE_PATTERNS_START + 1;
         c < translate::BRAILLE_UNICODE_PATTERNS_START + 256; ++c)
        all.push_back(c);
    for (const char* table : {"zh-tw.ctb", "en-ueb-g1.ctb"}) {
        const auto louis = translate::translate(table, all);
        EXPECT_EQ(louis.braille, all) << table;
        EXPECT_EQ(translate::translate_as_single_token(table, all, U"x").braille, all) << table;
    }
}

TEST(TranslationResult, KnownBlanksGiveWhatLiblouisGives) {
    using namespace std::string_literals;
    // Runs of blanks at the edges, between CJK text, next to letters and
    // digits (sent to liblouis), before a combining mark, beside a NUL.
    for (const std::u32string& t : {U"中 中"s, U"中\n\n中"s, U" 中"s, U"中 \n"s, U"  "s, U"\n"s, U"中。\n「中」"s,
                                    U"中 a"s, U"1 中"s, U"中 \u0301"s, U"a b"s, U"中\0 中"s, U"中 文 字\n中"s}) {
        EXPECT_EQ(translate::translate_known_blanks("zh-tw.ctb", t), translate::translate("zh-tw.ctb", t))
            << text::to_utf8(t);
    }
}

}  // namespace

namespace {

// Sentences, capitals, passages in capitals, numbers, punctuation, Chinese
// and line feeds, put together at random so that line feeds fall next to
// each of them.
std::u32string random_mixed_text(std::mt19937& rng, std::size_t pieces, bool mostly_chinese) {
    static const std::u32string chinese[] = {U"你好", U"台灣。", U"中文", U"书", U"「是」", U"好", U"銀行，"};
    static const std::u32string words[] = {
        U"the",     U"cat",    U"sat.", U"The",  U"Dog",    U"RAN",    U"NASA",  U"HELLO WORLD AGAIN",
        U"a",       U"I",      U"12",   U"3.5",  U"one.",   U"why?",   U"yes!",  U"x.",
        U"\"so.\"", U"(and)",  U"edu.", U"你好", U"台灣。", U"中文",   U"ÉCOLE", U"café.",
        U"-",       U"'s",     U"AB.",  U"st.",  U"Ok",     U"and",    U"ran.",  U"go!",
        U"书",      U"「是」", U"好",   U"Now",  U"it.",    U"dots..."};
    std::u32string s;
    for (std::size_t i = 0; i < pieces; ++i) {
        s += mostly_chinese && rng() % 3 ? chinese[rng() % std::size(chinese)] : words[rng() % std::size(words)];
        const auto gap = rng() % 5;
        s += gap == 0 ? U"\n" : gap == 1 ? U"\n\n" : U" ";
    }
    return s;
}

// A long run cut into several liblouis calls gives what one call gives.
TEST(LouisCalls, CutRunGivesTheCellsOfOneCall) {
    std::mt19937 rng(5);
    for (const std::string table : {"en-ueb-g1.ctb", "en-ueb-g2.ctb", "zh-tw.ctb"}) {
        std::size_t cuts = 0;
        for (int round = 0; round < 400; ++round) {
            const std::u32string text = random_mixed_text(rng, 1 + rng() % 40, table == "zh-tw.ctb");
            const std::size_t target = 1 + rng() % 30;
            const auto whole = translate::translate_in_calls(table, text, SIZE_MAX, SIZE_MAX);
            ASSERT_EQ(translate::translate_in_calls(table, text, target, SIZE_MAX), whole)
                << table << " target " << target << ": " << text::to_utf8(text);
            cuts += translate::louis_cuts(table, text).size();
        }
        EXPECT_GT(cuts, 150u) << table;  // the texts did meet the cuts
    }
}

TEST(LouisCalls, WhereALongRunMayBeCut) {
    struct Case {
        std::string table;
        std::u32string text;
        std::vector<std::size_t> cuts;
    } cases[] = {
        {"en-ueb-g1.ctb", U"it ran.\nThe end.\nnext one", {8, 17}},
        {"en-ueb-g1.ctb", U"IT RAN.\nTHE END", {}},        // a passage in capitals may go on
        {"en-ueb-g1.ctb", U"page 12.\n3 more", {}},        // a number
        {"en-ueb-g1.ctb", U"it ran\nthe end", {}},         // no sentence ends
        {"en-ueb-g1.ctb", U"it ran.\nA cat", {}},          // a one-letter word
        {"ja-rokutenkanji.utb", U"it ran.\nThe end", {}},  // a table not checked
        {"zh-tw.ctb", U"你好\n台灣\nab\n中", {3}},
    };
    for (const auto& c : cases) EXPECT_EQ(translate::louis_cuts(c.table, c.text), c.cuts) << text::to_utf8(c.text);
}

// A stretch over the bound with no cut is refused before liblouis sees it.
TEST(LouisCalls, StretchWithoutCutOverTheBoundIsRefused) {
    const std::u32string text = U"it ran.\nthe cat sat on the mat and ran";
    EXPECT_NO_THROW(translate::translate_in_calls("en-ueb-g1.ctb", text, 4, 40));
    EXPECT_THROW(translate::translate_in_calls("en-ueb-g1.ctb", text, 4, 20), conversion::ConversionError);
    EXPECT_NO_THROW(translate::translate_in_calls("en-ueb-g1.ctb", U"it ran.\nthe cat", 4, 8));
    EXPECT_THROW(translate::translate_in_calls("ja-rokutenkanji.utb", text, 4, 20), conversion::ConversionError);
}

}  // namespace
