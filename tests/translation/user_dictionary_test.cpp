/*
 * Tests how dictionary entries replace words in a run of text. Applying a dictionary gives two
 * strings side by side, the raw text and its replacement, with the same markers around each
 * replaced piece so that parts can be paired later. Most cases write a CSV file, read it with the
 * program's reader and apply it; others build entries directly. Two slow reference matchers check
 * the real one on random input, and the end covers a very large nested dictionary and the cache of
 * prepared dictionaries.
 */
#include "translation/internal/user_dictionary.h"

#include <algorithm>
#include <array>
#include <random>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "base/unicode_text.h"
#include "platform/resource_folder.h"
#include "storage/dictionary_entries.h"
#include "tests/test_support.h"
#include "translation/internal/bracket_markers.h"
#include "translation/internal/louis_translate.h"
#include "translation/zhuyin.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using namespace kelvaro::user_dictionary;
using kelvaro::bracket_markers::ReplacementPair;
using kelvaro::bracket_markers::split_bracket_segments;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace kelvaro::user_dictionary {
// Googletest finds this through the argument's namespace, so it has to stand here and not in the
// unnamed namespace. It makes failed comparisons show readable text.
void PrintTo(const SubstitutionResult& r, std::ostream* os) {
    *os << "raw=" << text::to_utf8(r.raw) << " replacement=" << text::to_utf8(r.replacement);
}
}  // namespace kelvaro::user_dictionary

namespace {

// A replaced piece is written as O, its parts with J between them, then C. Raw and replacement
// carry the same number of parts, so part n of one belongs to part n of the other.
const std::u32string O = bracket_markers::MARKER_OPEN, C = bracket_markers::MARKER_CLOSE,
                     J = bracket_markers::MARKER_JOIN;

fs::path bopomofo_table() { return platform::resource_path("data/Bopomofo2Braille.csv"); }

// The entries of a dictionary file, as the program reads them.
dictionary_entries::Entries read_dictionary(const fs::path& path) {
    // The validity check makes the reader mark entries with a bad Zhuyin reading, which are then
    // not applied.
    return dictionary_entries::load_dictionary(path, zhuyin::is_valid_reading).entries;
}

SubstitutionResult apply_entries(const dictionary_entries::Entries& entries, const std::u32string& run,
                                 const fs::path& table = bopomofo_table()) {
    // Builds a new dictionary for each call and bypasses the cache, so no test here sees entries
    // prepared by another.
    return UserDictionary(entries, table, zhuyin::normalize_zhuyin_sequence).apply(run);
}

class Dictionary : public ::testing::Test {
protected:
    SubstitutionResult apply(const std::string& rows, const std::u32string& run) {
        write_file(path, "text,braille,type\r\n" + rows);
        return apply_entries(read_dictionary(path), run);
    }
    TempDir tmp;
    // Built from tmp, so it must be declared after it: members are initialised in the order of
    // declaration.
    fs::path path = tmp / "d.csv";
};

TEST_F(Dictionary, ByteOrderMarkOfASpreadsheetIsAccepted) {
    // The three bytes stand right before the first column name. Left in place they would become
    // part of it, and the text column would not be found.
    write_file(path, "\xEF\xBB\xBFtext,braille,type\r\na,⠁,Braille\r\n");
    EXPECT_EQ(apply_entries(read_dictionary(path), U"ba"),
              (SubstitutionResult{U"b" + O + U"a" + C, U"b" + O + U"⠁" + C}));
}

TEST_F(Dictionary, NoFileOrNoRowsLeavesTheRun) {
    // Neither file exists. With no entries to apply, the missing Zhuyin table must not be an
    // error; with an entry it is, as the table test further down shows.
    EXPECT_EQ(apply_entries(read_dictionary(tmp / "missing.csv"), U"abc", tmp / "also-missing.csv"),
              (SubstitutionResult{U"abc", U"abc"}));
    EXPECT_EQ(apply("", U"abc"), (SubstitutionResult{U"abc", U"abc"}));
}

TEST_F(Dictionary, BopomofoReadingPairsEachCharacterWithItsSyllable) {
    const auto r = apply("銀行,ㄧㄣˊㄏㄤˊ,Bopomofo\r\n", U"去銀行");
    EXPECT_EQ(r.raw, U"去" + O + U"銀" + J + U"行" + C);
    // Two characters and two syllables give two parts. 行 gets the cells of ㄏㄤˊ, the reading in the
    // entry, and 去 stays as text outside the markers.
    EXPECT_EQ(r.replacement, U"去" + O + U"⠹⠂" + J + U"⠗⠭⠂" + C);
}

TEST_F(Dictionary, EntryKinds) {
    struct Case {
        const char* name;
        std::string rows;
        std::u32string run;
        SubstitutionResult expected;
    } cases[] = {
        // The editor lists it as not applied, and the conversion agrees.
        {"reading that fails is not applied", "台灣,ㄊㄞˊX,Bopomofo\r\n", U"台灣", {U"台灣", U"台灣"}},
        {"braille entry that is not braille is not applied", "台,⠞@⠁,Braille\r\n", U"台", {U"台", U"台"}},
        {"text and braille trimmed as the editor shows them",
         " 台 , ⠞⠁ ,Braille\r\n",
         U"台",
         {O + U"台" + C, O + U"⠞⠁" + C}},
        {"empty reading gives an empty piece", "台灣,,Bopomofo\r\n", U"台灣", {O + U"台灣" + C, O + C}},
        {"@ cuts per character", "ab,x@y,General\r\n", U"ab", {O + U"a" + J + U"b" + C, O + U"x" + J + U"y" + C}},
        {"@ with more parts than characters", "ab,x@y@z,General\r\n", U"ab", {O + U"ab" + C, O + U"xyz" + C}},
        {"empty target for one character", "a,,General\r\n", U"a", {O + U"a" + C, O + C}},
        {"longer source first",
         "行,ㄒㄧㄥˊ,Bopomofo\r\n銀行,ㄧㄣˊㄏㄤˊ,Bopomofo\r\n",
         U"銀行行",
         {O + U"銀" + J + U"行" + C + O + U"行" + C, O + U"⠹⠂" + J + U"⠗⠭⠂" + C + O + U"⠑⠽⠂" + C}},
        {"a replaced source hides a later one",
         "ab,1,General\r\nbc,2,General\r\n",
         U"abc",
         {O + U"ab" + C + U"c", O + U"1" + C + U"c"}},
        {"type compared exactly", "ab,x@y,bopomofo\r\n", U"ab", {O + U"a" + J + U"b" + C, O + U"x" + J + U"y" + C}},
        {"braille type", "a,⠁,Braille\r\n", U"bab", {U"b" + O + U"a" + C + U"b", U"b" + O + U"⠁" + C + U"b"}},
        {"empty source ignored, short row read as empty",
         ",x,General\r\nq\r\n",
         U"qq",
         {O + U"q" + C + O + U"q" + C, O + C + O + C}},
        {"same source twice: the first row wins",
         "a,1,General\r\na,2,General\r\n",
         U"aa",
         {O + U"a" + C + O + U"a" + C, O + U"1" + C + O + U"1" + C}},
        {"typed backslash brackets are text",
         "a,1,General\r\n",
         U"\\[a\\]",
         {U"\\[" + O + U"a" + C + U"\\]", U"\\[" + O + U"1" + C + U"\\]"}},
        {"an entry holding them too", "\\[x,y\\[,General\r\n", U"\\[x", {O + U"\\[x" + C, O + U"y\\[" + C}},
    };
    // The @ splits a target per character only if the counts agree: x@y fits ab, but x@y@z has
    // three parts for two characters, so the whole ab gets xyz. An empty target still marks the
    // piece, which removes the text from the replacement but keeps it in raw. Longer sources go
    // first whatever the row order, so in 銀行行 the first 行 belongs to 銀行 and only the second takes
    // the entry for 行.
    for (const auto& c : cases) EXPECT_EQ(apply(c.rows, c.run), c.expected) << c.name;
}

// The dictionary file's own failures are the reader's (storage); the
// Zhuyin table's are found when an entry is applied.
TEST_F(Dictionary, TableFailures) {
    struct Case {
        std::string table;
        std::string message;
    } cases[] = {
        {"", "CSV must contain header row."},
        {"Bopomofo\r\n", "CSV must contain columns: Bopomofo, Braille"},
    };
    // The entry is of the general type and needs no Zhuyin, yet a bad table must still be
    // reported.
    const dictionary_entries::Entries entries = {{"x", "y", dictionary_entries::GENERAL}};
    for (const auto& c : cases) {
        write_file(tmp / "table.csv", c.table);
        try {
            apply_entries(entries, U"x", tmp / "table.csv");
            FAIL() << c.message;
        } catch (const InvalidValueError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // A missing table is a file error, while the malformed ones above are value errors.
    EXPECT_THROW(apply_entries(entries, U"x", tmp / "missing.csv"), FileSystemError);
}

// The shipped tables: Zhuyin readings give the cells zh-tw.ctb gives the
// characters with those readings.
TEST(DataTables, ReadingsMatchTheChineseTable) {
    struct Case {
        std::u32string character;
        std::u32string reading;
    } cases[] = {
        {U"台", U"ㄊㄞˊ"},   {U"銀", U"ㄧㄣˊ"},   {U"行", U"ㄒㄧㄥˊ"}, {U"好", U"ㄏㄠˇ"},   {U"的", U"ㄉㄜ˙"},
        {U"日", U"ㄖˋ"},     {U"一", U"ㄧ "},     {U"家", U"ㄐㄧㄚ "}, {U"去", U"ㄑㄩˋ"},   {U"學", U"ㄒㄩㄝˊ"},
        {U"國", U"ㄍㄨㄛˊ"}, {U"中", U"ㄓㄨㄥ "}, {U"問", U"ㄨㄣˋ"},   {U"雲", U"ㄩㄣˊ"},   {U"兒", U"ㄦˊ"},
        {U"手", U"ㄕㄡˇ"},   {U"用", U"ㄩㄥˋ"},   {U"黃", U"ㄏㄨㄤˊ"}, {U"鞋", U"ㄒㄧㄝˊ"}, {U"外", U"ㄨㄞˋ"},
    };
    TempDir tmp;
    for (const auto& c : cases) {
        // Each character gets a dictionary of its own with its usual reading, so the cells can
        // only come from the Zhuyin table.
        write_file(tmp / "d.csv", "text,braille,type\r\n" + text::to_utf8(c.character) + "," +
                                      text::to_utf8(c.reading) + ",Bopomofo\r\n");
        const auto r = apply_entries(read_dictionary(tmp / "d.csv"), c.character);
        const auto pieces = split_bracket_segments(r.replacement);
        // One character gives one marked piece. The assertion protects the access to the first
        // piece below.
        ASSERT_EQ(pieces.size(), 1u);
        // Translated without the dictionary, which gives the table's own cells to compare with.
        const auto louis = translate::translate("zh-tw.ctb", c.character).braille;
        EXPECT_EQ(text::to_utf8(pieces[0].text), text::to_utf8(louis)) << text::to_utf8(c.character);
    }
}

// Fast substitution against the rows applied one after the other, on
// generated dictionaries and texts.
std::u32string reference_mapping(std::u32string text, const std::vector<ReplacementPair>& file_order) {
    std::vector<ReplacementPair> pairs = file_order;
    // Stable, so sources of equal length keep their file order and the earlier row goes first.
    std::stable_sort(pairs.begin(), pairs.end(), [](auto& a, auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [from, to] : pairs) {
        std::u32string next;
        for (const auto& seg : split_bracket_segments(text)) {
            // The split takes the markers off a replaced piece, so they are put back around it.
            // Its content is passed on unsearched, so a later row can't match inside an earlier
            // row's result.
            if (seg.atomic) {
                next += O + seg.text + C;
                continue;
            }
            std::size_t pos = 0;
            while (true) {
                const auto hit = seg.text.find(from, pos);
                if (hit == std::u32string::npos) break;
                // The target already carries its markers, so the next pass sees it as a closed
                // piece.
                next += seg.text.substr(pos, hit - pos) + to;
                // Searching goes on after the hit, so matches of one source don't overlap.
                pos = hit + from.size();
            }
            next += seg.text.substr(pos);
        }
        text = next;
    }
    return text;
}

TEST(DictionaryDifferential, MatchesRowByRowApplication) {
    std::mt19937 rng(7);
    const std::u32string alphabet = U"abc銀行台\\[";
    // Runs never carry the markers either (conversion::prepare_text).
    auto random_text = [&](std::size_t max_len) {
        std::u32string s;
        // The length can be 0, so empty runs and empty sources turn up as well.
        const std::size_t n = rng() % (max_len + 1);
        for (std::size_t i = 0; i < n; ++i) s.push_back(alphabet[rng() % alphabet.size()]);
        return s;
    };
    TempDir tmp;
    for (int round = 0; round < 3000; ++round) {
        std::string rows = "text,braille,type\r\n";
        // The same sources in the same order, once with the marked raw text and once with the
        // marked replacement as target.
        std::vector<ReplacementPair> raw_pairs, replacement_pairs;
        const int n = 1 + static_cast<int>(rng() % 8);
        for (int r = 0; r < n; ++r) {
            std::u32string source = random_text(3);
            if (source.find(U',') != std::u32string::npos) continue;
            std::u32string target;
            const int parts = static_cast<int>(rng() % 4);
            // Up to three letters from x to z joined by @, and an empty target for zero parts.
            // These letters are not in the alphabet of the runs.
            for (int p = 0; p < parts; ++p)
                target += (p ? U"@" : U"") + std::u32string(1, U'x' + static_cast<char32_t>(rng() % 3));
            rows += "\"" + text::to_utf8(source) + "\"," + text::to_utf8(target) + ",General\r\n";
            // The row is still written to the file, where the program must ignore it. The
            // reference must not get it, since searching for an empty string would find it at the
            // same place forever.
            if (source.empty()) continue;
            // Cuts the target at each @, so x@y gives two parts and an empty target gives one
            // empty part.
            std::vector<std::u32string> split;
            std::size_t start = 0;
            while (true) {
                const auto at = target.find(U'@', start);
                split.push_back(target.substr(start, at == std::u32string::npos ? std::u32string::npos : at - start));
                if (at == std::u32string::npos) break;
                start = at + 1;
            }
            // Uses the program's own alignment of parts, so the comparison is about which places
            // are replaced, not about how a target is divided.
            const auto [rp, pp] = detail::align_source_and_replacement_parts(source, split);
            raw_pairs.emplace_back(source, detail::wrap_atomic_parts(rp));
            replacement_pairs.emplace_back(source, detail::wrap_atomic_parts(pp));
        }
        write_file(tmp / "d.csv", rows);
        const UserDictionary dictionary(read_dictionary(tmp / "d.csv"), bopomofo_table(),
                                        zhuyin::normalize_zhuyin_sequence);
        for (int t = 0; t < 5; ++t) {
            const std::u32string run = random_text(14);
            const auto got = dictionary.apply(run);
            // Raw and replacement are compared one by one, as a wrong choice between rows with
            // equal targets would show in raw alone.
            ASSERT_EQ(text::to_utf8(got.raw), text::to_utf8(reference_mapping(run, raw_pairs)))
                << "round " << round << " run " << text::to_utf8(run) << "\n"
                << rows;
            ASSERT_EQ(text::to_utf8(got.replacement), text::to_utf8(reference_mapping(run, replacement_pairs)))
                << "round " << round << " run " << text::to_utf8(run) << "\n"
                << rows;
        }
    }
}

// The matcher as it was: every occurrence of every source collected, then
// accepted entry by entry. Kept as the reference for the bounded one.
SubstitutionResult collected_hits_reference(const std::vector<std::array<std::u32string, 3>>& file_order,
                                            const std::u32string& run) {
    auto entries = file_order;  // source, raw target, replacement target
    // Longest source first, with file order kept among equals. This order decides who wins where
    // sources overlap.
    std::stable_sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a[0].size() > b[0].size(); });
    const std::size_t n = run.size();
    // Marks the characters already taken by an accepted entry.
    std::vector<bool> covered(n, false);
    // The entry that begins at each position, or -1 where none does.
    std::vector<int> replaced_at(n, -1);
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const std::u32string& source = entries[e][0];
        bool repeated = false;
        // An earlier entry with the same source wins, so a repeated one is skipped.
        for (std::size_t f = 0; f < e; ++f) repeated = repeated || entries[f][0] == source;
        if (repeated) continue;
        // Written as a sum, because both sizes are unsigned and a difference would wrap around
        // when the source is longer than the run.
        for (std::size_t s = 0; s + source.size() <= n; ++s) {
            if (run.compare(s, source.size(), source) != 0) continue;
            // A hit that touches even one taken character is refused as a whole; sources are never
            // applied in part.
            if (std::any_of(covered.begin() + static_cast<std::ptrdiff_t>(s),
                            covered.begin() + static_cast<std::ptrdiff_t>(s + source.size()), [](bool c) { return c; }))
                continue;
            std::fill(covered.begin() + static_cast<std::ptrdiff_t>(s),
                      covered.begin() + static_cast<std::ptrdiff_t>(s + source.size()), true);
            replaced_at[s] = static_cast<int>(e);
        }
    }
    SubstitutionResult out;
    // Builds both outputs in one walk: a free character is copied to both, and an accepted entry
    // adds its two targets and skips the length of its source.
    for (std::size_t i = 0; i < n;) {
        if (replaced_at[i] < 0) {
            out.raw.push_back(run[i]);
            out.replacement.push_back(run[i]);
            ++i;
            continue;
        }
        const auto& e = entries[static_cast<std::size_t>(replaced_at[i])];
        out.raw += e[1];
        out.replacement += e[2];
        i += e[0].size();
    }
    return out;
}

// Nested, overlapping and repeated sources over a small alphabet, where the
// order between rows decides which one wins.
TEST(DictionaryDifferential, MatchesTheCollectedHitsMatcher) {
    std::mt19937 rng(11);
    const std::u32string alphabet = U"ab好";
    auto random_text = [&](std::size_t min_len, std::size_t max_len) {
        std::u32string s;
        // Sources are drawn with a minimum length of 1, which the reference relies on: an empty
        // source would add nothing to the position when the output is built, and the walk would
        // not end.
        const std::size_t n = min_len + rng() % (max_len - min_len + 1);
        for (std::size_t i = 0; i < n; ++i) s.push_back(alphabet[rng() % alphabet.size()]);
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        dictionary_entries::Entries entries;
        std::vector<std::array<std::u32string, 3>> reference_entries;
        const int rows = 1 + static_cast<int>(rng() % 10);
        for (int r = 0; r < rows; ++r) {
            const std::u32string source = random_text(1, 6);
            // The digit is the row number, so two rows with the same source still have different
            // targets and the result shows which one won. With at most ten rows it stays between 0
            // and 9.
            const std::u32string target = U"x" + std::u32string(1, U'0' + static_cast<char32_t>(r));
            entries.push_back({text::to_utf8(source), text::to_utf8(target), dictionary_entries::GENERAL});
            const auto [rp, pp] = detail::align_source_and_replacement_parts(source, {target});
            reference_entries.push_back({source, detail::wrap_atomic_parts(rp), detail::wrap_atomic_parts(pp)});
        }
        // The entries go in directly, without a file, so no reader has marked the repeated
        // sources. The dictionary itself has to let the first one win.
        const UserDictionary dictionary(entries, bopomofo_table(), zhuyin::normalize_zhuyin_sequence);
        for (int t = 0; t < 5; ++t) {
            const std::u32string run = random_text(0, 40);
            const auto got = dictionary.apply(run);
            const auto want = collected_hits_reference(reference_entries, run);
            ASSERT_EQ(text::to_utf8(got.raw), text::to_utf8(want.raw))
                << "round " << round << " run " << text::to_utf8(run);
            ASSERT_EQ(text::to_utf8(got.replacement), text::to_utf8(want.replacement))
                << "round " << round << " run " << text::to_utf8(run);
        }
    }
}

// Sources nested two thousand deep over a long run of their character: the
// longest takes the run in whole pieces. Collecting every hit of every source
// first took over a minute and gigabytes here.
TEST(DictionaryLimits, NestedSourcesOverALongRun) {
    constexpr std::size_t depth = 2000, length = 100000;
    dictionary_entries::Entries entries;
    for (std::size_t k = 1; k <= depth; ++k)
        entries.push_back(
            {text::to_utf8(std::u32string(k, U'好')), "n" + std::to_string(k), dictionary_entries::GENERAL});
    const UserDictionary dictionary(entries, bopomofo_table(), zhuyin::normalize_zhuyin_sequence);
    const auto got = dictionary.apply(std::u32string(length, U'好'));
    std::u32string want;
    // The length is a multiple of the depth, so the longest source fits 100000 / 2000 = 50 times
    // and leaves nothing over.
    for (std::size_t i = 0; i < length / depth; ++i) want += O + U"n2000" + C;
    EXPECT_EQ(got.replacement, want);
    // The shortest sources fill what the longer ones leave.
    const auto tail = dictionary.apply(std::u32string(depth + 3, U'好'));
    // Of 2003 characters the longest source takes 2000. The remaining three go to the source of
    // length 3 as one piece, not to that of length 1 three times.
    EXPECT_EQ(tail.replacement, O + U"n2000" + C + O + U"n3" + C);
}

}  // namespace

namespace {

// The same entries are prepared once; changed ones afresh.
TEST(DictionaryCache, KeptWhileTheEntriesAreTheSame) {
    const fs::path table = platform::resource_path("data/Bopomofo2Braille.csv");
    dictionary_entries::Entries entries = {{"a", "1", dictionary_entries::GENERAL}};
    // Returns a shared prepared dictionary, whose identity is what the checks below compare.
    const auto first = UserDictionary::prepared(entries, table, zhuyin::normalize_zhuyin_sequence);
    ASSERT_TRUE(first);
    // Equal pointers, not just equal results: the second call must not prepare the entries again.
    EXPECT_EQ(UserDictionary::prepared(entries, table, zhuyin::normalize_zhuyin_sequence), first);
    // Changed in place, so the container is the same object as before. The cache has to compare
    // what the entries hold, or it would return the dictionary with the old target.
    entries[0].braille = "2";
    const auto edited = UserDictionary::prepared(entries, table, zhuyin::normalize_zhuyin_sequence);
    ASSERT_TRUE(edited);
    EXPECT_NE(edited, first);
    EXPECT_EQ(edited->apply(U"a").replacement, bracket_markers::MARKER_OPEN + U"2" + bracket_markers::MARKER_CLOSE);
    // An entry the reader flagged is never applied.
    entries[0].problem = dictionary_entries::EntryProblem::DuplicateSource;
    // Only the problem mark differs from the entries prepared just before. It must count in the
    // comparison too, or the cached dictionary would still replace the a.
    EXPECT_EQ(UserDictionary::prepared(entries, table, zhuyin::normalize_zhuyin_sequence)->apply(U"a").replacement,
              U"a");
}

}  // namespace
