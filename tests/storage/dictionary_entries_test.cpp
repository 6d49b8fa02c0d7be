#include "storage/dictionary_entries.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "tests/test_support.h"
#include "translation/zhuyin.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using namespace kelvaro::dictionary_entries;
using kelvaro::testing::read_file;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

const ReadingCheck reading_ok = zhuyin::is_valid_reading;

TEST(DictionaryEntries, LoadingSkipsWhatCannotBeUsed) {
    TempDir tmp;
    write_file(tmp / "d.csv",
               "\xEF\xBB\xBF"
               "type,text,braille,extra\r\n"
               "General,  銀行 ,x ,1\r\n"
               "Bopomofo,媽,ㄇㄚ,\r\n"  // no tone: not a reading
               "Bopomofo,休息,ㄒㄧㄡ ㄒㄧˊ,\r\n"
               "Other,a,b\r\n"  // unknown type: General
               ",   ,c\r\n"     // no source text
               "Braille,台,⠞⠁\r\n");
    EXPECT_EQ(
        load_entries(tmp / "d.csv", reading_ok),
        (std::vector<DictionaryEntry>{
            {"銀行", "x", GENERAL}, {"休息", "ㄒㄧㄡ ㄒㄧˊ", BOPOMOFO}, {"a", "b", GENERAL}, {"台", "⠞⠁", BRAILLE}}));
    EXPECT_TRUE(load_entries(tmp / "missing.csv", reading_ok).empty());
    write_file(tmp / "no-text.csv", "braille,type\r\nx,General\r\n");
    EXPECT_TRUE(load_entries(tmp / "no-text.csv", reading_ok).empty());
    write_file(tmp / "latin1.csv", "text,braille,type\r\ncaf\xe9,x,General\r\n");
    EXPECT_THROW(load_entries(tmp / "latin1.csv", reading_ok), InvalidValueError);
    fs::create_directories(tmp / "folder.csv");
    EXPECT_THROW(load_entries(tmp / "folder.csv", reading_ok), FileSystemError);
}

TEST(DictionaryEntries, SavingWritesTheHeaderAndTheRowsInOrder) {
    TempDir tmp;
    const std::vector<DictionaryEntry> entries = {{"b", "⠃", BRAILLE}, {"a, \"q\"", "x", GENERAL}};
    save_entries(tmp / "new" / "d.csv", entries);
    EXPECT_EQ(read_file(tmp / "new" / "d.csv"), "text,braille,type\r\nb,⠃,Braille\r\n\"a, \"\"q\"\"\",x,General\r\n");
    EXPECT_EQ(load_entries(tmp / "new" / "d.csv", reading_ok), entries);
}

// Every reading that passes the check survives trimming, loading and saving
// unchanged: the space of a last first-tone syllable is part of it.
TEST(DictionaryEntries, ReadingsKeepTheirFirstToneSpace) {
    struct Case {
        std::string typed;
        std::string kept;
    } cases[] = {
        {"ㄒㄧㄡ ", "ㄒㄧㄡ "},
        {"  ㄒㄧㄡ   ", "ㄒㄧㄡ "},
        {"ㄒㄧㄡ ㄒㄧˊ", "ㄒㄧㄡ ㄒㄧˊ"},
        {"ㄒㄧˊ  ", "ㄒㄧˊ"},
        {"ㄒㄧˊ\t", "ㄒㄧˊ"},
        {"ㄇㄚ\t", "ㄇㄚ"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(trim_value(c.typed, BOPOMOFO), c.kept) << c.typed;
    EXPECT_EQ(trim_value("x ", GENERAL), "x");
    EXPECT_EQ(trim_value(" ⠁ ", BRAILLE), "⠁");

    TempDir tmp;
    const std::vector<DictionaryEntry> entries = {{"中", "ㄓㄨㄥ ", BOPOMOFO}, {"中文", "ㄓㄨㄥ ㄨㄣˊ", BOPOMOFO}};
    for (const auto& e : entries) EXPECT_TRUE(reading_ok(e.braille)) << e.braille;
    save_entries(tmp / "d.csv", entries);
    EXPECT_EQ(load_entries(tmp / "d.csv", reading_ok), entries);
}

TEST(DictionaryEntries, EntryChecks) {
    struct Case {
        DictionaryEntry entry;
        EntryProblem problem;
    } cases[] = {
        {{" ", "x", GENERAL}, EntryProblem::EmptySource},
        {{"a", "", GENERAL}, EntryProblem::None},
        {{"a", "ㄒㄧㄡ ㄒㄧˊ", BOPOMOFO}, EntryProblem::None},
        {{"a", "", BOPOMOFO}, EntryProblem::None},
        {{"a", "ㄖㄖ", BOPOMOFO}, EntryProblem::InvalidReading},
        {{"a", "⠁⠃", BRAILLE}, EntryProblem::None},
        {{"a", "", BRAILLE}, EntryProblem::None},
        {{"a", "⠁@⠃", BRAILLE}, EntryProblem::NotBraille},
        {{"a", "⠁b", BRAILLE}, EntryProblem::NotBraille},
        {{"a", "\u28FF\u2900", BRAILLE}, EntryProblem::NotBraille},
    };
    for (const auto& c : cases) EXPECT_EQ(check_entry(c.entry, reading_ok), c.problem) << c.entry.braille;
}

TEST(DictionaryEntries, DuplicateSourcesCompareExactly) {
    const std::vector<DictionaryEntry> entries = {{"Taiwan", "", GENERAL}, {"b", "", GENERAL}};
    EXPECT_TRUE(source_exists(entries, "Taiwan"));
    EXPECT_FALSE(source_exists(entries, "taiwan"));
    EXPECT_FALSE(source_exists(entries, "Taiwan", 0)) << "the entry being edited";
    EXPECT_EQ(normalize_type("Braille"), "Braille");
    EXPECT_EQ(normalize_type("braille"), "General");
}

}  // namespace
