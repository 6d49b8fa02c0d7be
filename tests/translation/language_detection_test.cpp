/*
 * Checks how text is cut into runs by language, and the Unicode block tables that the cutting
 * rests on. The segmentation tests pass text through LanguageDetector and compare the runs,
 * written by `render`, with an expected list. The later tests look at the layers below: which
 * languages list a block, which full language name is chosen, and which block a code point falls
 * in. When a segmentation fails, those lower tests help to tell a wrong table from a wrong rule.
 */
#include "translation/internal/language_detection.h"

#include <gtest/gtest.h>

#include "base/unicode_text.h"
#include "translation/internal/char.h"

using namespace kelvaro;
using namespace kelvaro::language_detection;

namespace {

// A segmentation written compactly: markers as "<lang>", texts as they are.
std::vector<std::string> render(const TextRuns& seq) {
    // A switch without a language is written "<>", so it still shows in the comparison.
    // Neighbouring texts are not joined, so a needless cut shows as well.
    std::vector<std::string> out;
    for (const auto& item : seq) {
        if (const auto* m = std::get_if<LanguageSwitch>(&item))
            out.push_back("<" + m->lang.value_or("") + ">");
        else
            out.push_back(text::to_utf8(std::get<std::u32string>(item)));
    }
    return out;
}

using V = std::vector<std::string>;

// `languages` is what the detector may choose from; the interface language is UI in each of these
// cases.
struct Case {
    std::vector<std::string> languages;
    std::string text;
    V expected;
};

class Segmentation : public ::testing::TestWithParam<Case> {};

// Each expected list below opens with this language, even when the text starts in another one and
// a second marker follows at once.
const std::string UI = "zh_TW";

TEST_P(Segmentation, CutsIntoRuns) {
    const Case& c = GetParam();
    const LanguageDetector detector(c.languages, UI);
    EXPECT_EQ(render(detector.add_language_switches({text::to_u32(c.text)})), c.expected);
}

// Chinese is given without a region here, yet the markers read <zh_TW>: the region comes from UI.
const std::vector<std::string> USUAL = {"en", "zh", "ja"};

// A space stays with the text before it, as in "你好 ". The caron U+02C7 goes to English even after
// Bopomofo, because only English lists its block. Without "en" among the languages, "abc 3 中" has
// nowhere to switch to and stays whole.
INSTANTIATE_TEST_SUITE_P(
    Examples, Segmentation,
    ::testing::Values(Case{USUAL, "你好 Hello 世界。", V{"<zh_TW>", "你好 ", "<en>", "Hello ", "<zh_TW>", "世界。"}},
                      Case{USUAL, "我有3個", V{"<zh_TW>", "我有", "<en>", "3", "<zh_TW>", "個"}},
                      Case{USUAL, "", V{"<zh_TW>"}}, Case{USUAL, " \t\u3000", V{"<zh_TW>", " \t\u3000"}},
                      Case{USUAL, "かな", V{"<zh_TW>", "<ja>", "かな"}},
                      Case{USUAL, "ひらがな漢字", V{"<zh_TW>", "<ja>", "ひらがな漢字"}},
                      Case{USUAL, "\u2014abc", V{"<zh_TW>", "\u2014", "<en>", "abc"}},
                      Case{USUAL, "Hi\u201d", V{"<zh_TW>", "<en>", "Hi", "<zh_TW>", "\u201d"}},
                      Case{USUAL, "\u310b\u3127\u02c7", V{"<zh_TW>", "\u310b\u3127", "<en>", "\u02c7"}},
                      Case{USUAL, " abc", V{"<zh_TW>", " ", "<en>", "abc"}},
                      Case{USUAL, "안녕 abc", V{"<zh_TW>", "안녕 ", "<en>", "abc"}},
                      Case{{"zh", "ja"}, "abc 3 中", V{"<zh_TW>", "abc 3 中"}},
                      Case{{"ja"}, "中文かな", V{"<zh_TW>", "<ja>", "中文かな"}}));

// How far kana make text Japanese: a clause with hiragana is Japanese whole;
// katakana alone only themselves (with a name dot between two of them);
// punctuation only between Japanese clauses or a Japanese clause and the
// line's edge; never past a line end.
TEST(LanguageDetection, KanaReachTheirClauseAndNoFurther) {
    const struct {
        std::string text;
        V expected;
    } cases[] = {
        {"日本的「さくら」很有名。\n\n　　第二段是中文。",
         V{"<zh_TW>", "日本的「", "<ja>", "さくら", "<zh_TW>", "」很有名。\n\n　　第二段是中文。"}},
        {"東京は日本の首都です。彼は「はい」と言った。",
         V{"<zh_TW>", "<ja>", "東京は日本の首都です。彼は「はい」と言った。"}},
        {"我喜歡ソニー的產品。", V{"<zh_TW>", "我喜歡", "<ja>", "ソニー", "<zh_TW>", "的產品。"}},
        {"トム・クルーズ和亞當・斯密", V{"<zh_TW>", "<ja>", "トム・クルーズ", "<zh_TW>", "和亞當・斯密"}},
        {"亞當・斯密、亞當·斯密、亞當‧斯密", V{"<zh_TW>", "亞當・斯密、亞當·斯密、亞當‧斯密"}},
        {"・中文", V{"<zh_TW>", "・中文"}},
        {"ソニー\n中文", V{"<zh_TW>", "<ja>", "ソニー\n", "<zh_TW>", "中文"}},
        {"ソニー 中文", V{"<zh_TW>", "<ja>", "ソニー ", "<zh_TW>", "中文"}},
        {"｢ｱｲ｣中文", V{"<zh_TW>", "<ja>", "｢ｱｲ", "<zh_TW>", "｣中文"}},
        {"カ゠ナ中文", V{"<zh_TW>", "<ja>", "カ゠ナ", "<zh_TW>", "中文"}},
        {"a·b", V{"<zh_TW>", "<en>", "a·b"}},
        {"かな abc 中文", V{"<zh_TW>", "<ja>", "かな ", "<en>", "abc ", "<zh_TW>", "中文"}},
    };
    // In 的「さくら」很 each bracket stands between a Japanese and a Chinese clause, so both stay
    // Chinese. In 彼は「はい」と both neighbours are Japanese and the run goes on. ｢ｱｲ｣中文 shows the
    // line's edge: the opening bracket joins the kana, the closing one does not.
    for (const auto& c : cases) {
        const LanguageDetector detector(USUAL, UI);
        EXPECT_EQ(render(detector.add_language_switches({text::to_u32(c.text)})), c.expected) << c.text;
    }
}

TEST(LanguageDetection, MarkerInTheInputChangesTheDeclaredLanguage) {
    const LanguageDetector detector(USUAL, UI);
    // Both texts are declared English but hold Chinese characters. The given markers stay in the
    // output and the detector adds its own after them, so the second "en" makes it switch to
    // Chinese again.
    const TextRuns in = {LanguageSwitch("en"), std::u32string(U"中"), LanguageSwitch("en"), std::u32string(U"\u3002")};
    EXPECT_EQ(render(detector.add_language_switches(in)),
              (V{"<zh_TW>", "<en>", "<zh_TW>", "中", "<en>", "<zh_TW>", "\u3002"}));
}

// Ideographs and their punctuation are Chinese unless kana comes first,
// whatever the interface language: the first language listing them used to
// win, Japanese.
TEST(LanguageDetection, SharedCharactersAreChineseUnlessKanaMarksThem) {
    const struct {
        std::string interface_language;
        std::string text;
        V expected;
    } cases[] = {
        {"en", "\u300c測試\u300d他說。", V{"<en>", "<zh_TW>", "\u300c測試\u300d他說。"}},
        {"en", "Hi\n\u300c測試\u300d", V{"<en>", "Hi\n", "<zh_TW>", "\u300c測試\u300d"}},
        {"zh_TW", "\u300c測試\u300d", V{"<zh_TW>", "\u300c測試\u300d"}},
        {"en", "かな漢字。", V{"<en>", "<ja>", "かな漢字。"}},
    };
    for (const auto& c : cases) {
        // Chinese is listed with its region here, so <zh_TW> comes out even when the interface
        // language is English.
        const LanguageDetector detector({"en", "zh_TW", "ja"}, c.interface_language);
        EXPECT_EQ(render(detector.add_language_switches({text::to_u32(c.text)})), c.expected) << c.text;
    }
}

TEST(LanguageDetection, BlockListsOfTheUsualLanguages) {
    const LanguageDetector detector(USUAL, UI);
    const auto& lb = detector.language_blocks();
    // The order is not that of USUAL: Japanese comes before Chinese and English is last.
    // block_languages follows the same order, so a shared block gives "ja" first, and taking its
    // first entry would make plain ideographs Japanese.
    ASSERT_EQ(lb.size(), 3u);
    EXPECT_EQ(lb[0].first, "ja");
    EXPECT_EQ(lb[1].first, "zh");
    EXPECT_EQ(lb[2].first, "en");
    EXPECT_EQ(lb[0].second.size(), 11u);
    EXPECT_EQ(lb[1].second.size(), 11u);
    EXPECT_EQ(detector.block_languages(blocks::id_of("CJK Unified Ideographs")), (V{"ja", "zh"}));
    EXPECT_EQ(detector.block_languages(blocks::id_of("Kana")), V{"ja"});
    // This is why the caron in the Bopomofo example above ends up in an English run.
    EXPECT_EQ(detector.block_languages(blocks::id_of("Spacing Modifier Letters")), V{"en"});
    EXPECT_TRUE(detector.block_languages(blocks::NO_BLOCK).empty());
}

TEST(LanguageDetection, PreferredFullLanguage) {
    const LanguageDetector detector({"en", "zh", "pt_BR"}, UI);
    // A bare "zh" takes its region from the interface language. A second argument takes its place
    // if it is of the same language: zh_HK wins for "zh", but zh_TW is ignored for "en". "pt"
    // becomes pt_BR from the detector's own list.
    EXPECT_EQ(detector.preferred_full_lang("zh"), "zh_TW");
    EXPECT_EQ(detector.preferred_full_lang("zh", std::string("zh_HK")), "zh_HK");
    EXPECT_EQ(detector.preferred_full_lang("en", std::string("zh_TW")), "en");
    EXPECT_EQ(detector.preferred_full_lang("pt"), "pt_BR");
}

TEST(Blocks, TableRows) {
    struct Row {
        // Signed, so that -1 can be tried as a value that is no code point. An empty name below
        // means that the code point belongs to no listed block.
        long cp;
        const char* name;
    } rows[] = {
        {0x41, "Basic Latin"},
        {0xE9, "Extended Latin"},
        {0x250, "Extended Latin"},
        {0x2AF, "Extended Latin"},
        {0x2C7, "Spacing Modifier Letters"},
        {0x300, ""},
        {0x2014, ""},
        {0x2800, ""},
        {0x3002, "CJK Symbols and Punctuation"},
        {0x3042, "Kana"},
        {0x31F0, "Kana"},
        {0x3105, "Bopomofo"},
        {0x4E2D, "CJK Unified Ideographs"},
        {0xAC00, "Hangul Syllables"},
        {0xFF0C, "Halfwidth and Fullwidth Forms"},
        {0xFFF0, ""},
        {0x1B000, "Kana Supplement"},
        {0x20000, "CJK Unified Ideographs Extension B"},
        {0x2FA1F, "CJK Compatibility Ideographs Supplement"},
        {0x2FA20, ""},
        {0x10FFFF, ""},
        {-1, ""},
    };
    // Several rows sit on an edge: 0x2FA1F is still inside its block and 0x2FA20 is already
    // outside.
    for (const auto& r : rows) EXPECT_EQ(blocks::name(chars::codepoint_block(r.cp)), r.name) << std::hex << r.cp;
}

TEST(Blocks, EveryNameCoversSomeCodePoints) {
    // Ids start at 1, so the vector needs one slot more than there are names; slot 0 is not
    // checked. A name that no table entry uses would leave its slot false.
    std::vector<bool> seen(blocks::NAME_COUNT + 1);
    for (int i = 0; i < blocks::BLOCK_COUNT; ++i) seen[blocks::entry(i)] = true;
    for (int id = 1; id <= blocks::NAME_COUNT; ++id)
        EXPECT_TRUE(seen[id]) << blocks::name(static_cast<blocks::BlockId>(id));
}

TEST(Chars, LanguageHas) {
    // "en" is passed in too but gets no list of its own, so it fails below even for the letter a.
    const auto map = chars::build_language_blocks({"ja", "ko", "zh", "en"});
    // Empty text holds for a language in the map, as there is no character to fail, but not for an
    // unknown one such as "xx".
    EXPECT_TRUE(chars::language_has_all("ja", U"", map));
    EXPECT_FALSE(chars::language_has_all("xx", U"", map));
    EXPECT_FALSE(chars::language_has_all("en", U"a", map));  // no list of its own
    EXPECT_TRUE(chars::language_has_all("zh", U"\u3002", map));
    EXPECT_TRUE(chars::language_has_all("zh", U"\uFF21", map));
    EXPECT_FALSE(chars::language_has_all("zh", U"\u02CA", map));
    // One character outside the language's blocks is enough to fail the whole text: 中 alone would
    // pass, the a does not.
    EXPECT_FALSE(chars::language_has_all("zh", U"\u4E2Da", map));
    EXPECT_TRUE(chars::language_has_all("ko", U"\uAC00", map));
    EXPECT_FALSE(chars::language_has_all("ko", U"\u2014", map));
}

}  // namespace
