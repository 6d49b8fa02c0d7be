/*
 * Checks which characters the review lists as possibly misread, the readings it gives them, and
 * how a chosen reading becomes a dictionary entry. Text goes through the real conversion; its
 * braille and placed source then go to the review together with the same text and dictionary. The
 * resulting rows are turned into spans, a proposal and a tab-separated line, and one test feeds a
 * proposal back as an entry and converts again. The last test decodes the readings in the shipped
 * data file and rebuilds their cells.
 */
#include "translation/reading_review.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/unicode_text.h"
#include "platform/resource_folder.h"
#include "translation/conversion.h"

using namespace kelvaro;
using namespace kelvaro::reading_review;

namespace {

// The default width of 40 keeps the short test sentences on one braille line each; the tests pass
// smaller widths to force wrapping.
conversion::Settings settings(int width = 40, dictionary_entries::Entries dictionary = {}) {
    conversion::Settings s;
    s.tables = table_map::default_tables();
    s.width = width;
    s.workers = 1;
    s.dictionary = std::move(dictionary);
    return s;
}

// For this entry type the braille field carries the Zhuyin reading, not cells.
dictionary_entries::DictionaryEntry bopomofo(const std::string& text, const std::string& reading) {
    dictionary_entries::DictionaryEntry e;
    e.text = text;
    e.braille = reading;
    e.entry_type = dictionary_entries::BOPOMOFO;
    return e;
}

// The review must get the very text and dictionary the braille was made from, so both calls take
// them from the same arguments.
std::vector<Row> review_of(const std::u32string& text, const conversion::Settings& s) {
    const auto result = conversion::convert(text, s);
    return review(text, result.braille, result.placed_source, s.dictionary);
}

// Returns the first match as a pointer into rows, or null. The pointer lives only as long as the
// vector, so callers keep the rows in a named variable.
const Row* find_row(const std::vector<Row>& rows, int line, const std::u32string& context, char32_t c) {
    for (const auto& r : rows)
        if (r.line == line && r.character == c && r.context == context) return &r;
    return nullptr;
}

// The misreadings of zh-tw.ctb a transcriber must be shown, each with the
// reading its braille gives now.
struct Misreading {
    int line;
    std::u32string word;
    char32_t character;
    std::u32string braille_reading;
    std::u32string right_reading;
};

TEST(ReadingReview, ListsTheKnownMisreadingsWithTheBrailleReading) {
    const std::u32string text = U"秘書長\n他是行長。\n重製 3 份\n資料中心\n命中";
    // The word is the context the row must show, which stops at punctuation and line ends: 他是行長
    // comes without its full stop. It yields two rows, one for 行 and one for 長. A first-tone
    // syllable is written with a trailing space, as in 命中, where the braille gives first tone and
    // the right reading is fourth.
    const Misreading cases[] = {
        {1, U"秘書長", U'長', U"ㄔㄤˊ", U"ㄓㄤˇ"},       {2, U"他是行長", U'行', U"ㄒㄧㄥˊ", U"ㄏㄤˊ"},
        {2, U"他是行長", U'長', U"ㄔㄤˊ", U"ㄓㄤˇ"},     {3, U"重製", U'重', U"ㄓㄨㄥˋ", U"ㄔㄨㄥˊ"},
        {4, U"資料中心", U'中', U"ㄓㄨㄥˋ", U"ㄓㄨㄥ "}, {5, U"命中", U'中', U"ㄓㄨㄥ ", U"ㄓㄨㄥˋ"},
    };
    // At width 10 the braille wraps, and the rows must come out the same, with line still counting
    // lines of the text and not of the braille.
    for (int width : {40, 10}) {
        const auto rows = review_of(text, settings(width));
        for (const auto& c : cases) {
            const Row* row = find_row(rows, c.line, c.word, c.character);
            // Asserted and not just expected, because the next lines read through the pointer.
            ASSERT_NE(row, nullptr) << text::to_utf8(c.word) << " at width " << width;
            EXPECT_EQ(row->reading(), c.braille_reading) << text::to_utf8(c.word);
            EXPECT_NE(std::find(row->others.begin(), row->others.end(), c.right_reading), row->others.end())
                << text::to_utf8(c.word);
            EXPECT_FALSE(row->by_dictionary);
        }
        // Text order, and nothing for characters with one reading in common use.
        for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].line, rows[i].line);
        for (const auto& r : rows) EXPECT_NE(r.character, U'書');
    }
}

TEST(ReadingReview, ReadsEveryCharacterAmongOtherText) {
    // Digits, English, punctuation, typed Zhuyin and cells between the
    // characters, and lines wrapped in the middle of words.
    const std::u32string text =
        U"銀行 bank 在 2024 年，行長說「重新」ㄏㄤˊ長大⠁中文 OK。\n第 2 行：數學 and 重量 are 中等。";
    // Blanks the conversion adds beside brackets and between scripts,
    // typed blanks it drops, empty lines: the places are found all the same.
    const std::u32string spaced =
        U"單位是 1024 位元組 (或是 512，若設定 POSIXLY_CORRECT 的話)。\n\n\n<旗標> 符號\n\n"
        U"  append    追加模式 (僅對輸出有意義)\n每個模式字串都應該符合如下格式：\"[ugoa]*\"。";
    for (int width : {40, 17, 10}) {
        // The spaced text is checked only for finding a reading for each context character; which
        // characters are listed doesn't matter here.
        for (const auto& r : review_of(spaced, settings(width)))
            for (std::size_t i = 0; i < r.context.size(); ++i)
                EXPECT_FALSE(r.context_readings[i].empty())
                    << text::to_utf8(r.context) << " [" << i << "] at width " << width;
        const auto rows = review_of(text, settings(width));
        // Without a lower bound, an empty result would pass the loop below.
        ASSERT_GE(rows.size(), 8u);
        for (const auto& r : rows)
            for (std::size_t i = 0; i < r.context.size(); ++i)
                EXPECT_FALSE(r.context_readings[i].empty())
                    << text::to_utf8(r.context) << " [" << i << "] at width " << width;
        const Row* bank = find_row(rows, 1, U"銀行", U'行');
        ASSERT_NE(bank, nullptr);
        EXPECT_EQ(bank->reading(), U"ㄏㄤˊ");
        const Row* grow = find_row(rows, 1, U"長大", U'長');
        ASSERT_NE(grow, nullptr);
        EXPECT_EQ(grow->reading(), U"ㄓㄤˇ");
        // The digits and blanks around 行 are not part of its context, so the context is the single
        // character.
        const Row* line_row = find_row(rows, 2, U"行", U'行');
        ASSERT_NE(line_row, nullptr);
        EXPECT_EQ(line_row->reading(), U"ㄒㄧㄥˊ");  // no rule of the table knows 第 2 行
    }
}

TEST(ReadingReview, AChosenReadingBecomesAnEntryThatChangesOnlyThatWord) {
    const std::u32string text = U"他是行長。\n我們去銀行。";
    const auto before = conversion::convert(text, settings());
    const auto rows = review(text, before.braille, before.placed_source, {});
    const Row* row = find_row(rows, 1, U"他是行長", U'行');
    ASSERT_NE(row, nullptr);
    // Spans are pairs of begin and end within the context, end excluded. For 他是行長 with the
    // character at index 2, the first one is {2, 4}, which is 行長.
    const auto proposed = spans(*row);
    ASSERT_FALSE(proposed.empty());
    EXPECT_EQ(row->context.substr(proposed[0].first, proposed[0].second - proposed[0].first), U"行長");
    // The character alone, {2, 3} here, is offered last.
    EXPECT_EQ(proposed.back(), std::make_pair(row->at, row->at + 1));
    const auto entry = proposal(*row, proposed[0], U"ㄏㄤˊ");
    ASSERT_TRUE(entry);
    // Only the syllable of the reviewed character is replaced. 長 keeps the reading its braille
    // gives now, ㄔㄤˊ, so choosing for one character doesn't silently change its neighbour.
    EXPECT_EQ(*entry, (Proposal{"行長", "ㄏㄤˊㄔㄤˊ"}));

    // The proposal goes in as an ordinary entry, which closes the circle from review to dictionary
    // to conversion.
    const auto s = settings(40, {bopomofo(entry->text, entry->reading)});
    const auto after = conversion::convert(text, s);
    const auto first_before = text::split_lines(before.braille), first_after = text::split_lines(after.braille);
    EXPECT_NE(first_before[0], first_after[0]);
    EXPECT_EQ(first_before[1], first_after[1]);  // 銀行 as it was
    const auto rows_after = review(text, after.braille, after.placed_source, s.dictionary);
    const Row* changed = find_row(rows_after, 1, U"他是行長", U'行');
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->reading(), U"ㄏㄤˊ");
    // The flag tells a reading set by an entry from one the table gave. 銀行 below has the same
    // reading for 行 but must stay unflagged, since the entry is for 行長.
    EXPECT_TRUE(changed->by_dictionary);
    const Row* bank = find_row(rows_after, 2, U"們去銀行", U'行');
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->reading(), U"ㄏㄤˊ");
    EXPECT_FALSE(bank->by_dictionary);
}

TEST(ReadingReview, SpansHoldTheCharacterShortestFirst) {
    Row row;
    row.context = U"資料中心";
    row.context_readings = {U"ㄗ ", U"ㄌㄧㄠˋ", U"ㄓㄨㄥˋ", U"ㄒㄧㄣ "};
    row.at = 2;
    // Two-character spans come first, then three, then four, with the single character at the end
    // in spite of its length. Within one length the later start comes first, so 中心 {2, 4} precedes
    // 料中 {1, 3}.
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{2, 4}, {1, 3}, {1, 4}, {0, 3}, {0, 4}, {2, 3}};
    EXPECT_EQ(spans(row), expected);
    EXPECT_EQ(proposal(row, {2, 4}, U"ㄓㄨㄥ "), (Proposal{"中心", "ㄓㄨㄥ ㄒㄧㄣ "}));
    EXPECT_EQ(proposal(row, {0, 2}, U"ㄓㄨㄥ "), std::nullopt);  // without the character
    // An entry needs a syllable for each character it covers, so a span with an unread neighbour
    // can't be proposed.
    row.context_readings[3].clear();
    EXPECT_EQ(proposal(row, {2, 4}, U"ㄓㄨㄥ "), std::nullopt);  // a neighbour with no reading
}

TEST(ReadingReview, TabSeparatedRow) {
    Row row;
    row.line = 3;
    row.character = U'行';
    row.context = U"行長";
    row.context_readings = {U"ㄒㄧㄥˊ", U"ㄔㄤˊ"};
    row.others = {U"ㄏㄤˊ", U"ㄒㄧㄥˋ"};
    // The fields are line, context, reading, other readings and origin. The last tab stays even
    // when the origin is empty, so rows keep the same number of columns. The character's place is
    // not set, and the reading expected is that of index 0.
    EXPECT_EQ(tab_separated(row), "3\t行長\tㄒㄧㄥˊ\tㄏㄤˊ, ㄒㄧㄥˋ\t");
    row.by_dictionary = true;
    row.context_readings[0] = U"ㄓㄨㄥ ㄒㄧㄣ ";
    // The space that marks the first tone is dropped at the end of the field but kept between two
    // syllables.
    EXPECT_EQ(tab_separated(row), "3\t行長\tㄓㄨㄥ ㄒㄧㄣ\tㄏㄤˊ, ㄒㄧㄥˋ\tdictionary");
}

TEST(ReadingTable, EveryReadingReadsBackToItsCells) {
    // The decoder against all of zh-tw.ctb's readings: each is syllables
    // whose cells are the table's own.
    const auto& syllables = zhuyin::SyllableBraille::program();
    // A file that can't be opened gives an empty string here, which the count at the end of the
    // test turns into a failure.
    const std::string content = [] {
        std::ifstream in(platform::resource_path("data/readings.tsv"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::size_t checked = 0;
    std::vector<std::string> not_syllables;
    for (const auto& line : text::split_lines(text::to_u32(content))) {
        if (line.empty() || line[0] == U'#') continue;
        // A line is one character, one separator and then the readings, so the first reading
        // starts at index 2.
        std::size_t start = 2;
        while (start < line.size()) {
            std::size_t end = line.find_first_of(U"\t ", start);
            if (end == std::u32string::npos) end = line.size();
            std::u32string_view cells(line.data() + start, end - start);
            std::u32string again;
            // Peels one syllable at a time off the front and writes its cells again from the
            // decoded form. A used count of 0 means nothing was recognised; the loop must stop
            // there, as the view would no longer shrink.
            while (!cells.empty()) {
                const auto [syllable, used] = syllables.syllable_at(cells);
                if (used == 0) break;
                const auto normalized = zhuyin::normalize_zhuyin_sequence(syllable);
                ASSERT_EQ(normalized.size(), 1u) << text::to_utf8(syllable);
                again += syllables.cells(normalized[0]);
                cells.remove_prefix(used);
            }
            // Leftover cells mean the reading did not decode fully. Such lines are collected and
            // compared at the end, so one run shows them together.
            if (!cells.empty())
                not_syllables.push_back(text::to_utf8(line));
            else
                EXPECT_EQ(again, line.substr(start, end - start)) << text::to_utf8(line);
            ++checked;
            // Steps over the separator. For the last reading end is the line's length, so start
            // passes it and the loop ends.
            start = end + 1;
        }
    }
    // Guards against a pass on a missing or nearly empty file, where the loop would check nothing.
    EXPECT_GT(checked, 20000u);
    EXPECT_EQ(not_syllables, std::vector<std::string>{});
    EXPECT_TRUE(ReadingTable::program().flagged(U'長'));
    EXPECT_FALSE(ReadingTable::program().flagged(U'書'));
}

}  // namespace
