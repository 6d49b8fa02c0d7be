/*
 * Exercises the token record that sits between translation and finished braille lines. A record
 * holds source tokens, cells and two position maps, and each operation must keep the maps in step
 * with the cells. The tests follow the order used on real text: join records, trim blanks at token
 * ends, bind characters into words, separate adjacent brackets, then wrap to a width. Small
 * hand-built records give exact expectations, a few go through the liblouis tables, and the last
 * test compares trimming and bracket separation with slow stepwise versions on random records.
 */
#include "translation/internal/tokens.h"

#include <random>

#include <gtest/gtest.h>

#include "base/unicode_text.h"
#include "translation/internal/louis_translate.h"

using namespace kelvaro;
using kelvaro::translate::TranslationResult;

namespace {

// The braille cell with no dots. It is a different character from a space, so padding must be
// compared with this value.
constexpr char32_t BLANK = 0x2800;

using Tokens = std::vector<std::u32string>;

// A record from tokens and their cells, every cell owned by its token.
TranslationResult record(const std::vector<std::pair<std::u32string, std::u32string>>& tokens) {
    // One map gives each token's first cell, the other gives each cell's token. The start is
    // stored before the cells are added, so a token without cells shares its start with the next
    // one: a with one cell, z with none and b with one give starts 0, 1, 1 and cell owners 0, 2.
    TranslationResult r;
    for (const auto& [text, cells] : tokens) {
        r.raw_to_braille_pos.push_back(static_cast<int>(r.braille.size()));
        for (char32_t c : cells) {
            r.braille.push_back(c);
            // The token itself is added after its cells, so the current size of raw is already its
            // index.
            r.braille_to_raw_pos.push_back(static_cast<int>(r.raw.size()));
        }
        r.raw.push_back(text);
    }
    return r;
}

// One character token per character, one cell each.
TranslationResult characters(const std::u32string& text) {
    std::vector<std::pair<std::u32string, std::u32string>> tokens;
    for (char32_t c : text) tokens.push_back({std::u32string(1, c), U"\u2801"});
    return record(tokens);
}

std::string joined(const std::vector<std::u32string>& raw) {
    std::string out;
    // The visible separator shows where tokens end, which plain joining would hide.
    for (std::size_t i = 0; i < raw.size(); ++i) out += (i ? "‖" : "") + text::to_utf8(raw[i]);
    return out;
}

TEST(TranslationResult, ConcatenationShiftsPositions) {
    const TranslationResult ab(Tokens{U"a", U"b"}, U"\u2801\u2803", {0, 1}, {0, 1});
    const TranslationResult c(Tokens{U"c"}, U"\u2809\u2809", {0, 0}, {0});
    // The right operand's cell owners grow by the two tokens on the left, and its token start
    // grows by the two cells on the left: {0, 0} becomes {2, 2} and {0} becomes {2}.
    const TranslationResult expected(Tokens{U"a", U"b", U"c"}, U"\u2801\u2803\u2809\u2809", {0, 1, 2, 2}, {0, 1, 2});
    EXPECT_EQ(ab + c, expected);
    EXPECT_EQ(ab.raw.size(), 2u);  // operands unchanged
    // Starting from an empty record must work, as adding to it piece by piece has to equal one
    // concatenation.
    TranslationResult acc;
    acc += ab;
    acc += c;
    EXPECT_EQ(acc, expected);
}

TEST(BindWordTokens, Examples) {
    struct Case {
        std::u32string text;
        std::string tokens;
    } cases[] = {
        {U"Hello, world.", "Hello,‖ ‖world."},
        {U"(abc)", "(abc)"},
        {U"我們，好。", "我‖們，‖好。"},
        {U"「你好」", "「你‖好」"},
        {U"「你」", "「‖你」"},
        {U"——abc", "——abc"},
        {U"a,,,", "a,,,"},
        {U",,,", ",‖,‖,"},
        {U"x\n(y", "x‖\n‖(y"},
        {U"((", "(("},
        {U"( a", "(‖ ‖a"},
        {U"\u201cHi\u201d", "\u201cHi\u201d"},
        {U"a1 b2", "a1‖ ‖b2"},
        {U"。。", "。。"},
        {U"ab\u3000cd", "ab‖\u3000‖cd"},
    };
    // Marks attach to a neighbouring word: trailing commas join in a,,, while ,,, has no word and
    // stays three tokens. A Chinese character is a token of its own, taking a mark beside it; in
    // 「你」 the closing mark wins and the opening one stays alone, while 「你好」 has a character for
    // each.
    for (const auto& c : cases) {
        auto r = characters(c.text);
        r.bind_word_tokens();
        EXPECT_EQ(joined(r.raw), c.tokens) << text::to_utf8(c.text);
    }
}

TEST(BindWordTokens, RebuildsMapsAtTokenLevel) {
    auto r =
        record({{U"H", U"\u2820\u2813"}, {U"i", U"\u280a"}, {U",", U"\u2802"}, {U" ", U"\u2800"}, {U"x", U"\u282d"}});
    r.bind_word_tokens();
    EXPECT_EQ(r.raw, (std::vector<std::u32string>{U"Hi,", U" ", U"x"}));
    // H has two cells and i and the comma one each, so the merged token owns cells 0 to 3, the
    // space starts at 4 and x at 5. The cells themselves don't change.
    EXPECT_EQ(r.raw_to_braille_pos, (std::vector<int>{0, 4, 5}));
    EXPECT_EQ(r.braille_to_raw_pos, (std::vector<int>{0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(r.braille, U"\u2820\u2813\u280a\u2802\u2800\u282d");
}

TEST(BindWordTokens, RecordWithMismatchedMapsIsLeftAlone) {
    auto r = characters(U"ab");
    // One entry fewer than there are cells, so the last cell has no owner and the maps can't be
    // rebuilt reliably. The record must come back unchanged.
    r.braille_to_raw_pos.pop_back();
    const auto before = r;
    r.bind_word_tokens();
    EXPECT_EQ(r, before);
}

TEST(RecleanBrailleEndspace, TrimsTrailingBlanksPerToken) {
    // x is made of blanks only and keeps one of them: trimming stops at a token's first cell. The
    // single blank of the space token stays for the same reason.
    auto r =
        record({{U"，", U"\u2806\u2800"}, {U"x", U"\u2800\u2800"}, {U" ", U"\u2800"}, {U"y", U"\u2801\u2800\u2800"}});
    r.trim_token_end_blanks();
    EXPECT_EQ(r, record({{U"，", U"\u2806"}, {U"x", U"\u2800"}, {U" ", U"\u2800"}, {U"y", U"\u2801"}}));
}

TEST(RecleanBrailleEndspace, RealChineseComma) {
    auto r = translate::translate("zh-tw.ctb", U"你，好");
    // Token 1 is the comma, and its span is a begin and an end, end excluded. The assertion after
    // it checks that the table really pads the comma, because without that the rest would test
    // nothing.
    const auto comma = r.cell_span(1);
    ASSERT_EQ(r.braille[comma.second - 1], BLANK) << "zh-tw.ctb no longer pads the comma";
    const std::size_t before = r.braille.size();
    r.trim_token_end_blanks();
    EXPECT_EQ(r.braille.size(), before - 1);
    EXPECT_NE(r.braille[r.cell_span(1).second - 1], BLANK);
}

TEST(InsertToken, ShiftsBothMaps) {
    auto r = record({{U"a", U"\u2801"}, {U"b", U"\u2803\u2803"}});
    r.insert_token(1, U" ", U"\u2800");
    EXPECT_EQ(r, record({{U"a", U"\u2801"}, {U" ", U"\u2800"}, {U"b", U"\u2803\u2803"}}));
    // An index equal to the number of tokens appends. The record has 1 + 1 + 2 cells by then, so
    // the new token starts at cell 4.
    r.insert_token(3, U"z", U"\u2835");
    EXPECT_EQ(r.raw.back(), U"z");
    EXPECT_EQ(r.raw_to_braille_pos.back(), 4);
    // After the two insertions there are four tokens, so 4 would still be a valid place and 5 is
    // the first index too high.
    for (long bad : {-1L, 5L}) {
        try {
            r.insert_token(bad, U"q", U"");
            FAIL();
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "idx out of range: " + std::to_string(bad));
        }
    }
}

TEST(RecleanToken, BlankBetweenClosingAndOpeningMarks) {
    struct Case {
        std::u32string text;
        std::string tokens;
    } cases[] = {
        {U"abc)(xyz", "abc)‖ ‖(xyz"},
        {U"「你」「好」", "「‖你」‖ ‖「‖好」"},
        {U"「你」 「好」", "「‖你」‖ ‖「‖好」"},  // the space is the text's own
        {U"（a）（b）", "（a）‖ ‖（b）"},
        {U"a)\u2014b", "a)‖\u2014b"},
    };
    // A blank goes in only between a closing and an opening mark that touch. The text's own space
    // already parts them in one case and gets no second, and a dash after a closing bracket
    // doesn't count as an opening mark.
    for (const auto& c : cases) {
        auto r = characters(c.text);
        r.bind_word_tokens();
        r.separate_adjacent_brackets();
        EXPECT_EQ(joined(r.raw), c.tokens) << text::to_utf8(c.text);
        EXPECT_EQ(r.braille.size(), r.braille_to_raw_pos.size());
    }
    auto r = characters(U"a)(b");
    r.bind_word_tokens();
    r.separate_adjacent_brackets();
    EXPECT_EQ(r.braille, U"\u2801\u2801\u2800\u2801\u2801");
    // The first token has cells 0 and 1, the inserted blank is cell 2 with a token of its own, and
    // the second word moves from 2 to 3.
    EXPECT_EQ(r.raw_to_braille_pos, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(r.braille_to_raw_pos, (std::vector<int>{0, 0, 1, 2, 2}));
}

// Lines are joined by line feeds with none at the end. Braille lines are padded with blank cells
// to the width, while source lines are not padded.
struct WrapCase {
    const char* name;
    std::vector<std::pair<std::u32string, std::u32string>> tokens;
    int width;
    std::u32string braille;
    std::u32string source;
};

TEST(Wrap, Examples) {
    const std::u32string A = U"⠁⠁⠁", B = U"⠃⠃⠃⠃";
    const WrapCase cases[] = {
        {"1: fill before a token that does not fit",
         {{U"A", A}, {U" ", U"⠀"}, {U"B", B}},
         6,
         U"⠁⠁⠁⠀⠀⠀\n⠃⠃⠃⠃⠀⠀",
         U"A \nB"},
        {"2: blank after a full-width sentence end", {{U"好。", U"⠓⠓⠓"}, {U"我", U"⠺⠺"}}, 6, U"⠓⠓⠓⠀⠺⠺", U"好。我"},
        {"3: line feed after a full line adds nothing",
         {{U"ab", U"⠁⠁"}, {U"cd", U"⠉⠉"}, {U"\n", U"⠀"}, {U"ef", U"⠑⠑"}},
         4,
         U"⠁⠁⠉⠉\n⠑⠑⠀⠀",
         U"abcd\nef"},
        {"4: leading line feeds are blank lines", {{U"\n", U""}, {U"\n", U""}}, 4, U"⠀⠀⠀⠀\n⠀⠀⠀⠀", U"\n"},
        {"5: a space where a line wraps stays with the source of the line it ends",
         {{U"abcd", U"⠁⠁⠁⠁"}, {U" ", U"⠀"}, {U"ef", U"⠑⠑"}},
         4,
         U"⠁⠁⠁⠁\n⠑⠑⠀⠀",
         U"abcd \nef"},
        {"5b: spaces at the start indent", {{U" ", U"⠀"}, {U" ", U"⠀"}, {U"ab", U"⠁⠁"}}, 4, U"⠀⠀⠁⠁", U"  ab"},
        {"6: an over-long token is not cut", {{U"x", U"⠿⠿⠿⠿⠿⠿"}}, 4, U"⠿⠿⠿⠿⠿⠿", U"x"},
        {"over-long token in the middle",
         {{U"a", U"⠁"}, {U"x", U"⠿⠿⠿⠿⠿⠿"}, {U"b", U"⠃"}},
         4,
         U"⠁⠀⠀⠀\n⠿⠿⠿⠿⠿⠿\n⠃⠀⠀⠀",
         U"a\nx\nb"},
        {"no blank starts the line after an over-long token",
         {{U"x", U"⠿⠿⠿⠿⠿⠿"}, {U" ", U"⠀"}, {U"好", U"⠓⠓"}},
         4,
         U"⠿⠿⠿⠿⠿⠿\n⠓⠓⠀⠀",
         U"x \n好"},
        {"two line feeds after short text",
         {{U"ab", U"⠁⠁"}, {U"\n", U""}, {U"\n", U""}, {U"cd", U"⠉⠉"}},
         4,
         U"⠁⠁⠀⠀\n⠀⠀⠀⠀\n⠉⠉⠀⠀",
         U"ab\n\ncd"},
        {"sentence end on a full line gets no blank",
         {{U"ab", U"⠁⠁"}, {U"好。", U"⠓⠓"}, {U"我", U"⠺⠺"}},
         4,
         U"⠁⠁⠓⠓\n⠺⠺⠀⠀",
         U"ab好。\n我"},
        {"sentence end before a space gets no blank",
         {{U"好。", U"⠓⠓"}, {U" ", U"⠀"}, {U"我", U"⠺"}},
         6,
         U"⠓⠓⠀⠺⠀⠀",
         U"好。 我"},
        {"sentence end at the very end gets no blank", {{U"好。", U"⠓⠓"}}, 4, U"⠓⠓⠀⠀", U"好。"},
        {"closing mark already followed by a blank cell", {{U"」", U"⠤⠀"}, {U"a", U"⠁"}}, 6, U"⠤⠀⠁⠀⠀⠀", U"」a"},
        {"width 0 is width 1", {{U"a", U"⠁"}, {U"b", U"⠃"}}, 0, U"⠁\n⠃", U"a\nb"},
        {"negative width is width 1", {{U"a", U"⠁"}}, -3, U"⠁", U"a"},
        {"empty record", {}, 4, U"⠀⠀⠀⠀", U""},
        // A kana that liblouis writes together with the next one.
        {"a token without cells keeps its text", {{U"a", U"⠁"}, {U"z", U""}, {U"b", U"⠃"}}, 4, U"⠁⠃⠀⠀", U"azb"},
        {"a number longer than the line goes on with the number sign",
         {{U"a", U"⠁"}, {U"1234567", U"⠼⠁⠃⠉⠙⠑⠋⠛"}},
         4,
         U"⠁⠀⠀⠀\n⠼⠁⠃⠉\n⠼⠙⠑⠋\n⠼⠛⠀⠀",
         U"a\n1234567\n\n"},
    };
    for (const auto& c : cases) {
        // The source breaks where the braille does, so both have the same number of lines. The
        // seven-digit number shows it: at width 4 it gives the sign with three digits, the sign
        // with three more and the sign with one, and the source carries the number once, followed
        // by two empty lines.
        const auto [braille, source] = record(c.tokens).wrap(c.width);
        // Compared as UTF-8 so that a failure prints readable cells.
        EXPECT_EQ(text::to_utf8(braille), text::to_utf8(c.braille)) << c.name;
        EXPECT_EQ(text::to_utf8(source), text::to_utf8(c.source)) << c.name;
    }
}

TEST(Wrap, LongEnglishWordThenChinese) {
    auto r = translate::translate("en-ueb-g1.ctb", U"Supercalifragilistic ") + translate::translate("zh-tw.ctb", U"好");
    r.trim_token_end_blanks();
    r.bind_word_tokens();
    r.separate_adjacent_brackets();
    const auto [braille, source] = r.wrap(10);
    // The word is longer than the 10 cells and is left whole. The space after it belongs to the
    // source line it ends and must not start the next braille line as an indent.
    EXPECT_EQ(source, U"Supercalifragilistic \n好");
    const auto second = braille.substr(braille.find(U'\n') + 1);
    // The second line is also the last, so its length without a line feed is exactly the width.
    EXPECT_EQ(second.size(), 10u);
    EXPECT_NE(second.front(), BLANK);
}

TEST(Wrap, RealChineseSentence) {
    auto r = translate::translate("zh-tw.ctb", U"你好，世界。");
    r.trim_token_end_blanks();
    r.bind_word_tokens();
    r.separate_adjacent_brackets();
    const auto [braille, source] = r.wrap(40);
    EXPECT_EQ(source, U"你好，世界。");
    EXPECT_EQ(braille.size(), 40u);
    // The text takes 14 cells, and the check below expects the other 26 of the line to be blank.
    // No blank follows the comma, since the trimming removed the table's padding.
    EXPECT_EQ(braille.substr(0, 14), U"⡝⠡⠈⠗⠩⠈⠆⠊⠱⠐⠅⠬⠐⠤");
    EXPECT_EQ(braille.substr(14), std::u32string(26, BLANK));
}

// The operations as written, one step at a time, to check the one-pass
// versions against.
void reference_endspace(TranslationResult& r) {
    // Records without tokens, cells or maps stay untouched, including the final clamping.
    if (r.raw.empty() || r.braille.empty() || r.braille_to_raw_pos.empty() || r.raw_to_braille_pos.empty()) return;
    for (std::size_t i = 0; i < r.raw.size(); ++i) {
        const auto [s, e] = r.cell_span(i);
        if (e - s <= 1 || r.braille[e - 1] != BLANK) continue;
        // k ends one past the last cell to keep and never goes below one cell after the token's
        // start.
        std::size_t k = e;
        while (k - s > 1 && r.braille[k - 1] == BLANK) --k;
        // A space token must still end in a blank if the trimming uncovered a cell with dots. With
        // a dotted cell and two blanks, k falls from 3 to 1 and goes back to 2, so a single blank
        // is removed.
        if (translate::is_word_space(r.raw[i]) && r.braille[k - 1] != BLANK) ++k;
        r.braille.erase(k, e - k);
        r.braille_to_raw_pos.erase(r.braille_to_raw_pos.begin() + static_cast<long>(k),
                                   r.braille_to_raw_pos.begin() + static_cast<long>(e));
        // Later tokens start earlier by the number of cells removed. This has to happen before the
        // next round, which asks for the span of the next token.
        for (std::size_t j = i + 1; j < r.raw_to_braille_pos.size(); ++j)
            r.raw_to_braille_pos[j] -= static_cast<int>(e - k);
    }
    // Keeps each start within the shortened braille.
    for (int& v : r.raw_to_braille_pos) v = std::min(v, static_cast<int>(r.braille.size()));
}

void reference_separate_adjacent_brackets(TranslationResult& r) {
    for (std::size_t i = 1; i < r.raw.size(); ++i) {
        const auto& a = r.raw[i - 1];
        const auto& b = r.raw[i];
        if (!a.empty() && !b.empty() && translate::is_right_punct(a.back()) && translate::is_left_punct(b.front())) {
            r.insert_token(static_cast<long>(i), U" ", std::u32string(1, BLANK));
            // The insertion moved the right-hand token to i + 1. This step and the loop's own make
            // the next comparison start from that token: after a blank at 1, i becomes 3 and
            // tokens 2 and 3 are compared.
            ++i;
        }
    }
}

TEST(TokenOperations, OnePassVersionsMatchTheStepwiseOnes) {
    // The fixed seed gives the same records in each run, so the round number in a failure message
    // is enough to find the case again.
    std::mt19937 rng(1234);
    // Letters, opening and closing marks, a sentence end, a comma, a space, a blank cell and a
    // line feed, so that random tokens often touch the special cases.
    const std::u32string alphabet = U"ab(「）」。， \u2800\n";
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::pair<std::u32string, std::u32string>> tokens;
        const int n = static_cast<int>(rng() % 12);
        for (int t = 0; t < n; ++t) {
            std::u32string text(1, alphabet[rng() % alphabet.size()]);
            std::u32string cells;
            // Zero to three cells, each blank about half the time, which makes empty tokens and
            // tokens of blanks alone common.
            const int k = static_cast<int>(rng() % 4);
            for (int c = 0; c < k; ++c) cells.push_back(rng() % 2 ? BLANK : 0x2801 + rng() % 8);
            tokens.push_back({text, cells});
        }
        TranslationResult r = record(tokens);
        // Cells mean there is at least one token, so the remainder inside is never taken by zero.
        if (round % 3 == 0 && !r.braille.empty()) {
            // cells claimed by another token than the one whose span holds them
            for (int& v : r.braille_to_raw_pos) v = static_cast<int>(rng() % r.raw.size());
        }
        TranslationResult fast = r, slow = r;
        fast.trim_token_end_blanks();
        reference_endspace(slow);
        // The results are compared after trimming and again after separation, so a failure points
        // to the step that differs. Binding has no stepwise version here and runs on both records.
        ASSERT_EQ(fast, slow) << "round " << round;
        fast.bind_word_tokens();
        slow.bind_word_tokens();
        fast.separate_adjacent_brackets();
        reference_separate_adjacent_brackets(slow);
        ASSERT_EQ(fast, slow) << "round " << round;
        ASSERT_EQ(fast.wrap(5), slow.wrap(5));
    }
}

}  // namespace
