#include "translation/internal/louis_translate.h"

#include <gtest/gtest.h>

#include "base/unicode_text.h"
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
