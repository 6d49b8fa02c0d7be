#include "translation/internal/driver.h"

#include <gtest/gtest.h>

#include "base/unicode_text.h"
#include "storage/dictionary_entries.h"
#include "tests/test_support.h"
#include "tests/translation/braille_of.h"
#include "tests/translation/driver_support.h"
#include "translation/conversion.h"
#include "translation/internal/louis_translate.h"
#include "translation/zhuyin.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

const std::string UI = "zh_TW";

const table_map::TableMap& defaults() { return table_map::default_tables(); }

// The entries of a dictionary file, as the program reads them.
dictionary_entries::Entries read_dictionary(const fs::path& path) {
    return dictionary_entries::load_dictionary(path, zhuyin::is_valid_reading).entries;
}

std::string tokens(const translate::TranslationResult& r) {
    std::string out;
    for (std::size_t i = 0; i < r.raw.size(); ++i) out += (i ? "|" : "") + text::to_utf8(r.raw[i]);
    return out;
}

std::u32string cells(const std::string& table, const std::u32string& text) {
    return translate::translate(table, text).braille;
}

class Driver : public ::testing::Test {
protected:
    TempDir tmp;
    dictionary_entries::Entries no_dictionary;
};

TEST_F(Driver, EmptyText) {
    EXPECT_EQ(kelvaro::testing::translate_with_language(defaults(), U"", no_dictionary, UI),
              translate::TranslationResult());
    EXPECT_EQ(kelvaro::testing::translate_and_wrap_both(defaults(), U"", 10, no_dictionary, UI).first,
              std::u32string(10, U'\u2800'));
}

TEST_F(Driver, SpaceBetweenRunsOfDifferentTables) {
    const auto joined = kelvaro::testing::translate_with_language(defaults(), U"中文abc", no_dictionary, UI);
    EXPECT_EQ(tokens(joined), "中|文| |a|b|c");
    // the space is translated with the table of the text before it
    EXPECT_EQ(joined.braille, cells("zh-tw.ctb", U"中文") + cells("zh-tw.ctb", U" ") + cells("en-ueb-g1.ctb", U"abc"));

    EXPECT_EQ(tokens(kelvaro::testing::translate_with_language(defaults(), U"中 abc", no_dictionary, UI)),
              "中| |a|b|c");
    auto same = defaults();
    table_map::set_table(same, "en", "zh-tw.ctb");
    EXPECT_EQ(tokens(kelvaro::testing::translate_with_language(same, U"中文abc", no_dictionary, UI)), "中|文|a|b|c");
}

TEST_F(Driver, LanguageWithoutTableStaysInTheRun) {
    auto no_english = defaults();
    table_map::set_table(no_english, "en", "");
    const auto r = kelvaro::testing::translate_with_language(no_english, U"中abc", no_dictionary, UI);
    EXPECT_EQ(tokens(r), "中|a|b|c");
    EXPECT_EQ(r.braille, cells("zh-tw.ctb", U"中abc"));
}

TEST_F(Driver, DictionaryPiecesAreOneToken) {
    write_file(tmp / "d.csv", "text,braille,type\r\n銀行,ㄧㄣˊㄏㄤˊ,Bopomofo\r\nOK,⠕⠅,Braille\r\n");
    const auto r =
        kelvaro::testing::translate_with_language(defaults(), U"去銀行OK", read_dictionary(tmp / "d.csv"), UI);
    EXPECT_EQ(tokens(r), "去|銀|行| |OK");
    EXPECT_EQ(r.braille.substr(r.braille.size() - 2), U"⠕⠅");
}

// A replacement made only of cells reaches the braille as those cells,
// whatever the run's table: ja-rokutenkanji.utb would escape them.
TEST_F(Driver, DictionaryCellsPassThroughEveryTable) {
    write_file(tmp / "d.csv", "text,braille,type\r\n漢字,⠠⠁⠿,Braille\r\n台,ㄊㄞˊ,Bopomofo\r\n");
    struct Case {
        std::u32string text;
        std::u32string cells;
    } cases[] = {
        {U"かな漢字", U"⠠⠁⠿"},  // Japanese run
        {U"中文漢字", U"⠠⠁⠿"},  // Chinese run
        {U"かな台", U"⠋⠺⠂"},    // a Zhuyin reading in a Japanese run
    };
    for (const auto& c : cases) {
        const auto r =
            kelvaro::testing::translate_with_language(defaults(), c.text, read_dictionary(tmp / "d.csv"), UI);
        ASSERT_FALSE(r.raw.empty());
        const auto [start, end] = r.cell_span(r.raw.size() - 1);
        EXPECT_EQ(text::to_utf8(r.braille.substr(start, end - start)), text::to_utf8(c.cells)) << text::to_utf8(c.text);
    }
}

// Typed backslash brackets (LaTeX \[x\]) are text like any other, in the
// text and in dictionary entries.
TEST_F(Driver, BackslashBracketsAreTranslatedAsTyped) {
    const auto plain = kelvaro::testing::translate_with_language(defaults(), U"\\[x\\]", no_dictionary, UI);
    EXPECT_EQ(tokens(plain), "\\|[|x|\\|]");
    write_file(tmp / "d.csv", "text,braille,type\r\nx,y\\[,General\r\n");
    const auto r =
        kelvaro::testing::translate_with_language(defaults(), U"\\[x\\]", read_dictionary(tmp / "d.csv"), UI);
    EXPECT_EQ(tokens(r), "\\|[|x|\\|]");
    EXPECT_EQ(r.braille, plain.braille.substr(0, plain.raw_to_braille_pos[2]) + cells("en-ueb-g1.ctb", U"y\\[") +
                             plain.braille.substr(static_cast<std::size_t>(plain.raw_to_braille_pos[3])));
}

// The dictionary marks the same pieces in a run's text and its replacement;
// were they ever to split differently, the conversion fails rather than drop
// the surplus text.
TEST(SegmentPairing, AMismatchIsAnErrorNotATruncation) {
    const std::u32string O(1, bracket_markers::OPEN), C(1, bracket_markers::CLOSE);
    struct Case {
        std::u32string raw, replacement;
        std::size_t pairs;  // 0: throws
    } cases[] = {
        {U"ab" + O + U"銀行" + C + U"cd", U"ab" + O + U"⠁⠃" + C + U"cd", 3},
        {U"plain", U"plain", 1},
        {U"ab" + O + U"銀行" + C + U"cd", U"ab" + O + U"⠁⠃" + C, 0},  // surplus text in the raw one
        {U"ab", U"ab" + O + U"⠁" + C, 0},                             // a piece only in the replacement
        {O + U"x" + C + U"y", U"x" + O + U"y" + C, 0},                // marked differently
    };
    for (const auto& c : cases) {
        if (c.pairs) {
            const auto pairs = driver::paired_segments(c.raw, c.replacement);
            EXPECT_EQ(pairs.size(), c.pairs) << text::to_utf8(c.raw);
            for (const auto& [raw, rep] : pairs) EXPECT_EQ(raw.atomic, rep.atomic);
        } else {
            EXPECT_THROW(driver::paired_segments(c.raw, c.replacement), std::logic_error) << text::to_utf8(c.raw);
        }
    }
}

TEST_F(Driver, ConversionForOutput) {
    conversion::Settings s{defaults(), 10, "ascii", no_dictionary};
    EXPECT_EQ(kelvaro::testing::braille_of("", s), "");
    EXPECT_EQ(kelvaro::testing::braille_of("ab", s), "AB        ");
    s.output_mode = "unicode";
    EXPECT_EQ(kelvaro::testing::braille_of("ab", s), "⠁⠃⠀⠀⠀⠀⠀⠀⠀⠀");
    table_map::set_table(s.tables, "default", "");
    EXPECT_THROW(kelvaro::testing::braille_of("ab", s), conversion::NoTableError);
    EXPECT_EQ(conversion::clamp_width(5), 10);
    EXPECT_EQ(conversion::clamp_width(500), 200);
    EXPECT_EQ(conversion::normalize_output_mode("braille"), "unicode");
}

}  // namespace

namespace {

// Text in which none of the mended cases occur converts byte for byte as it
// did before them (the expected files were made by the build before).
TEST(Conversion, TextWithoutTheMendedCasesIsUnchanged) {
    const fs::path data = kelvaro::testing::source_dir() / "tests" / "translation" / "data";
    const std::string text = kelvaro::testing::read_file(data / "unchanged_corpus.txt");
    for (int width : {40, 17}) {
        conversion::Settings settings{table_map::default_tables(), width, "unicode", {}};
        EXPECT_EQ(kelvaro::testing::braille_of(text, settings) + "\n",
                  kelvaro::testing::read_file(data / ("unchanged_corpus.w" + std::to_string(width) + ".brl")))
            << width;
    }
}

// Japanese: a word space survives, and so does the katakana closing mark
// that liblouis puts on the following space or line feed.
TEST(Conversion, JapaneseKeepsItsSpacesAndClosingMarks) {
    conversion::Settings settings{table_map::default_tables(), 20, "unicode", {}};
    struct Case {
        std::string text;
        std::string braille;
    } cases[] = {
        {"アイウエオ あ", "⠠⠤⠁⠃⠉⠋⠊⠆⠀⠁⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀"},
        {"アイウエオ\nあ", "⠠⠤⠁⠃⠉⠋⠊⠆⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀\n⠁⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀⠀"},
    };
    for (const auto& c : cases) EXPECT_EQ(kelvaro::testing::braille_of(c.text, settings), c.braille) << c.text;
}

}  // namespace

namespace {

bool has_escape(const std::string& braille) { return braille.find("⠄⡳") != std::string::npos; }

// A character the run's table does not define is translated by a table of
// the map that does; one that no table defines becomes ⣿ and is reported.
TEST(Conversion, CharactersTheRunsTableDoesNotDefine) {
    conversion::Settings settings{table_map::default_tables(), 40, "unicode", {}};
    struct Case {
        std::string text;
        std::vector<conversion::UndefinedCharacter> undefined;
    } cases[] = {
        {"Hello\u3000world", {}},  // ideographic space in an English run: zh-tw.ctb has it
        {"かなα", {}},             // Greek in a Japanese run: the default table has it
        {"我們→你們", {}},
        {"ab\x01"
         "c",
         {{0x01, 1}}},
        {"第一行\n笑😀臉\n😀", {{0x1F600, 2}, {0x1F600, 3}}},
    };
    for (const auto& c : cases) {
        std::vector<conversion::UndefinedCharacter> undefined;
        const std::string braille = kelvaro::testing::braille_of(c.text, settings, &undefined);
        EXPECT_FALSE(has_escape(braille)) << c.text << " -> " << braille;
        EXPECT_EQ(undefined, c.undefined) << c.text;
        EXPECT_EQ(braille.find("⣿") != std::string::npos, !c.undefined.empty()) << c.text;
    }
    EXPECT_EQ(conversion::describe_undefined({{0x1F600, 2}, {0x01, 2}, {0x1F600, 3}, {0x1F600, 3}}),
              "U+1F600 (lines 2, 3), U+0001 (line 2)");
    // In the user's language.
    EXPECT_EQ(conversion::describe_undefined({{0x1F600, 2}, {0x01, 2}, {0x1F600, 3}},
                                             "\uff08\u7b2c {lines} \u884c\uff09", "\uff08\u7b2c {lines} \u884c\uff09"),
              "U+1F600 \uff08\u7b2c 2, 3 \u884c\uff09, U+0001 \uff08\u7b2c 2 \u884c\uff09");
}

}  // namespace

namespace {

// A General entry's text is mended like the text's own: no escape sequence
// for a character another table defines.
TEST(Conversion, DictionaryTextIsMendedToo) {
    kelvaro::testing::TempDir tmp;
    kelvaro::testing::write_file(tmp / "d.csv", "text,braille,type\r\nかな,α,General\r\n");
    conversion::Settings settings{table_map::default_tables(), 40, "unicode", read_dictionary(tmp / "d.csv")};
    std::vector<conversion::UndefinedCharacter> undefined;
    const std::string braille = kelvaro::testing::braille_of("かなかな", settings, &undefined);
    EXPECT_EQ(braille.find("⠄⡳"), std::string::npos) << braille;
    EXPECT_TRUE(undefined.empty());
    EXPECT_EQ(braille.substr(0, std::string("⠨⠁⠨⠁").size()), "⠨⠁⠨⠁");
}

}  // namespace

namespace {

// The cells of `line` from the first non-blank one to the last one.
std::string trimmed_line(const std::string& braille) {
    const std::u32string cells = text::to_u32(braille);
    const auto first = cells.find_first_not_of(U'\u2800');
    const auto last = cells.find_last_not_of(U'\u2800');
    return first == std::u32string::npos ? "" : text::to_utf8(cells.substr(first, last - first + 1));
}

// A number with its decimal point, separators, fraction slash and percent
// sign is one unit: wherever it falls near a line end, at any width, its
// cells stand whole on one line. After English words a number is English
// in either form; after Chinese it takes the form asked for.
TEST(Conversion, NumbersMoveToTheNextLineWhole) {
    const std::vector<std::string> numbers = {"2.5%", "50,800", "1/2", "10:30", "3.14159", "1,234.5"};
    for (const auto& [width, form] : {std::pair{10, conversion::NUMBERS_ENGLISH},
                                      {17, conversion::NUMBERS_ENGLISH},
                                      {40, conversion::NUMBERS_ENGLISH},
                                      {10, conversion::NUMBERS_TAIWAN},
                                      {23, conversion::NUMBERS_TAIWAN}}) {
        conversion::Settings settings{table_map::default_tables(), width, "unicode", {}};
        settings.numbers_in_chinese = form;
        for (const std::string& number : numbers) {
            conversion::Settings english = settings;
            english.numbers_in_chinese = conversion::NUMBERS_ENGLISH;
            const std::string in_chinese = trimmed_line(kelvaro::testing::braille_of(number, settings));
            const std::string in_english = trimmed_line(kelvaro::testing::braille_of(number, english));
            for (int before = 0; before <= width; ++before) {
                for (const std::string& filler : {std::string("x"), std::string("我")}) {
                    const std::string& whole = filler == "x" && before > 0 ? in_english : in_chinese;
                    std::string text;
                    for (int k = 0; k < before; ++k) text += filler;
                    text += (filler == "x" ? " " : "") + number + "。";
                    const std::string braille = kelvaro::testing::braille_of(text, settings);
                    EXPECT_NE(braille.find(whole), std::string::npos)
                        << number << " after " << before << " × " << filler << " at width " << width << ", " << form
                        << ":\n"
                        << braille;
                }
            }
        }
    }
}

}  // namespace

namespace {

// The braille of each paragraph (the lines between blank lines).
std::vector<std::string> braille_paragraphs(const std::string& braille, int width) {
    const std::string blank_line = text::to_utf8(std::u32string(static_cast<std::size_t>(width), U'\u2800'));
    std::vector<std::string> paragraphs(1);
    std::size_t start = 0;
    while (start <= braille.size()) {
        std::size_t end = braille.find('\n', start);
        if (end == std::string::npos) end = braille.size();
        const std::string line = braille.substr(start, end - start);
        if (line == blank_line)
            paragraphs.emplace_back();
        else
            paragraphs.back() += line + "\n";
        start = end + 1;
    }
    return paragraphs;
}

// A book of about 1 MB of Chinese prose with fifty foreign names written
// with ・ and five Japanese words: only the paragraphs with kana change when
// the kana are taken out and ・ is written ‧ (never Japanese).
TEST(Conversion, KanaInABookStayInTheirRuns) {
    const std::u32string han = U"我們的國家有很多人在學校讀書他說這是一個好問題大家都想知道答案天氣很好";
    const std::vector<std::u32string> names = {U"亞當・斯密", U"湯瑪斯・愛迪生", U"瑪麗・居禮"};
    const std::vector<std::u32string> kana = {U"「さくら」", U"ソニー", U"ありがとう"};
    std::u32string with_kana, without;
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    int paragraphs = 0, kana_paragraphs = 0, dots = 0;
    while (with_kana.size() < 350000) {
        std::u32string a, b;
        const int sentences = 3 + static_cast<int>(next() % 5);
        const bool put_kana = paragraphs % 200 == 7 && kana_paragraphs < 5;
        for (int s = 0; s < sentences; ++s) {
            for (int k = 12 + static_cast<int>(next() % 30); k > 0; --k) {
                const char32_t c = han[next() % han.size()];
                a += c;
                b += c;
                if (k == 5 && s == 1 && paragraphs % 40 == 3 && dots < 50) {
                    const std::u32string& name = names[static_cast<std::size_t>(dots++) % names.size()];
                    a += name;
                    std::u32string dotted = name;
                    std::replace(dotted.begin(), dotted.end(), U'・', U'‧');
                    b += dotted;
                }
            }
            if (put_kana && s == 0) {
                a += kana[static_cast<std::size_t>(kana_paragraphs) % kana.size()];
                b += U"中文";
            }
            a += s % 2 ? U"。" : U"，";
            b += s % 2 ? U"。" : U"，";
        }
        kana_paragraphs += put_kana;
        ++paragraphs;
        with_kana += a + U"\n\n";
        without += b + U"\n\n";
    }
    ASSERT_EQ(dots, 50);
    ASSERT_EQ(kana_paragraphs, 5);
    const conversion::Settings settings{table_map::default_tables(), 40, "unicode", {}};
    const auto one = braille_paragraphs(text::to_utf8(conversion::convert(with_kana, settings).braille), 40);
    const auto two = braille_paragraphs(text::to_utf8(conversion::convert(without, settings).braille), 40);
    ASSERT_EQ(one.size(), two.size());
    int changed = 0;
    for (std::size_t p = 0; p < one.size(); ++p) changed += one[p] != two[p];
    EXPECT_EQ(changed, kana_paragraphs);
}

}  // namespace
