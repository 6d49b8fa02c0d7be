/*
 * Checks how dictionary CSV files become entries and go back to disk. Loading turns each record
 * into an entry with trimmed values and a problem code, and keeps the record's original cells
 * beside them; saving uses those cells to write back what was not edited. Whether a reading is
 * valid is decided by a function handed to the loader, here the one of the zhuyin module. The
 * tests compare whole entry lists and exact file bytes, so the order of records matters
 * throughout.
 */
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

namespace kelvaro::dictionary_entries {
// Has to stand in the namespace of DictionaryEntry, since GoogleTest finds it through the
// argument's type. Elsewhere it would be passed over and failures would not show the fields.
void PrintTo(const DictionaryEntry& e, std::ostream* os) {
    *os << "{" << e.text << ", " << e.braille << ", " << e.entry_type << ", problem " << static_cast<int>(e.problem)
        << "}";
}
}  // namespace kelvaro::dictionary_entries

namespace {

const ReadingCheck reading_ok = zhuyin::is_valid_reading;

// Drops everything but the entries. A test that saves the file again needs the whole Dictionary,
// or the header and extra columns are lost.
Entries load_entries(const fs::path& path) { return load_dictionary(path, reading_ok).entries; }

// Every record is an entry; those the conversion cannot apply say why.
TEST(DictionaryEntries, LoadingKeepsEveryRecordAndSaysWhichApply) {
    // The header starts with type and has an extra column, so columns must be found by name, not
    // by position. The byte order mark must not stick to the first name, or the type column would
    // count as missing.
    TempDir tmp;
    write_file(tmp / "d.csv",
               "\xEF\xBB\xBF"
               "type,text,braille,extra\r\n"
               "General,  銀行 ,x ,1\r\n"
               "Bopomofo,媽,ㄇㄚ,\r\n"  // no tone: not a reading
               "Bopomofo,休息,ㄒㄧㄡ ㄒㄧˊ,\r\n"
               "Other,a,b\r\n"  // unknown type: General
               ",   ,c\r\n"     // no source text
               "Braille,台,⠞⠁\r\n"
               "Braille,灣,⠺@\r\n"
               "General,a,c\r\n");  // the first "a" is the one applied
    EXPECT_EQ(load_entries(tmp / "d.csv"), (Entries{{"銀行", "x", GENERAL},
                                                    {"媽", "ㄇㄚ", BOPOMOFO, EntryProblem::InvalidReading},
                                                    {"休息", "ㄒㄧㄡ ㄒㄧˊ", BOPOMOFO},
                                                    {"a", "b", GENERAL},
                                                    {"", "c", GENERAL, EntryProblem::EmptySource},
                                                    {"台", "⠞⠁", BRAILLE},
                                                    {"灣", "⠺@", BRAILLE, EntryProblem::NotBraille},
                                                    {"a", "c", GENERAL, EntryProblem::DuplicateSource}}));
    // The cells are the record as read, with its spaces and its extra column. The comparison above
    // holds although the expected entries have no cells, so they take no part in equality.
    EXPECT_EQ(load_entries(tmp / "d.csv")[0].cells, (csv::Record{"General", "  銀行 ", "x ", "1"}));
    // A missing file is an empty dictionary, not an error, unlike a path that exists but cannot be
    // read.
    EXPECT_TRUE(load_entries(tmp / "missing.csv").empty());
}

TEST(DictionaryEntries, FilesThatCannotBeReadSayWhy) {
    TempDir tmp;
    // Blank lines do not count as a header. The message names all required columns, even when only
    // type is missing.
    struct Case {
        std::string bytes;
        std::string message;
    } cases[] = {
        {"", "CSV must contain header row."},
        {"\r\n\r\n", "CSV must contain header row."},
        {"text,braille\r\na,b\r\n", "CSV must contain columns: text, braille, type"},
        {"word,reading\r\n", "CSV must contain columns: text, braille, type"},
    };
    for (const auto& c : cases) {
        write_file(tmp / "d.csv", c.bytes);
        try {
            load_entries(tmp / "d.csv");
            ADD_FAILURE() << c.bytes;
        } catch (const InvalidValueError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.bytes;
        }
    }
    // The byte E9 before a comma is not valid UTF-8. Loading must refuse the file, since a later
    // save would otherwise write damaged text back.
    write_file(tmp / "latin1.csv", "text,braille,type\r\ncaf\xe9,x,General\r\n");
    EXPECT_THROW(load_entries(tmp / "latin1.csv"), InvalidValueError);
    fs::create_directories(tmp / "folder.csv");
    EXPECT_THROW(load_entries(tmp / "folder.csv"), FileSystemError);
}

// Records the program cannot use and columns it does not know survive a
// load and a save; only edited records change, and keep their other columns.
TEST(DictionaryEntries, SavingKeepsWhatTheProgramDoesNotUse) {
    TempDir tmp;
    const std::string kept =
        "type,text,braille,note\r\n"
        "Bopomofo,媽,ㄇㄚ,no tone\r\n"
        "General,,x,empty text\r\n"
        "Other, a ,b \r\n"
        "Bopomofo,休息,ㄒㄧㄡ ㄒㄧˊ,\"quoted, \"\"kept\"\"\"\r\n";
    write_file(tmp / "d.csv", "\xEF\xBB\xBF" + kept);
    Dictionary dictionary = load_dictionary(tmp / "d.csv", reading_ok);
    save_dictionary(tmp / "d.csv", dictionary);
    // Only the byte order mark is gone. The unknown type "Other" is not rewritten as General, and
    // the spaces around "a" stay, although the loaded entry holds neither.
    EXPECT_EQ(read_file(tmp / "d.csv"), kept);

    // Index 3 is the last record, as the two unusable ones count too. Only its braille cell may
    // change; the quoted note stays.
    dictionary.entries[3].braille = "ㄒㄧㄡ ㄒㄧ˙";
    // An entry made in the program has no cells, so it is laid out in the file's own column order
    // with an empty note.
    dictionary.entries.push_back({"new", "⠝", BRAILLE});
    save_dictionary(tmp / "d.csv", dictionary);
    EXPECT_EQ(read_file(tmp / "d.csv"),
              "type,text,braille,note\r\n"
              "Bopomofo,媽,ㄇㄚ,no tone\r\n"
              "General,,x,empty text\r\n"
              "Other, a ,b \r\n"
              "Bopomofo,休息,ㄒㄧㄡ ㄒㄧ˙,\"quoted, \"\"kept\"\"\"\r\n"
              "Braille,new,⠝,\r\n");
}

TEST(DictionaryEntries, SavingWritesTheHeaderAndTheRowsInOrder) {
    TempDir tmp;
    const Entries entries = {{"b", "⠃", BRAILLE}, {"a, \"q\"", "x", GENERAL}};
    // The folder "new" does not exist yet, so saving has to create it. With no header given, the
    // standard three columns are written, and only the cell with a comma and quotes is quoted.
    save_dictionary(tmp / "new" / "d.csv", {.entries = entries});
    EXPECT_EQ(read_file(tmp / "new" / "d.csv"), "text,braille,type\r\nb,⠃,Braille\r\n\"a, \"\"q\"\"\",x,General\r\n");
    EXPECT_EQ(load_entries(tmp / "new" / "d.csv"), entries);
}

// Every reading that passes the check survives trimming, loading and saving
// unchanged: the space of a last first-tone syllable is part of it.
TEST(DictionaryEntries, ReadingsKeepTheirFirstToneSpace) {
    // The first tone has no mark but a space, so one trailing space is kept after a syllable
    // without a tone mark, and three shrink to one. After a tone mark all spaces go, and a tab
    // never stands for the tone.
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
    const Entries entries = {{"中", "ㄓㄨㄥ ", BOPOMOFO}, {"中文", "ㄓㄨㄥ ㄨㄣˊ", BOPOMOFO}};
    // The readings must pass the check first, or loading would flag them and the comparison below
    // would fail for that reason instead of a lost space.
    for (const auto& e : entries) EXPECT_TRUE(reading_ok(e.braille)) << e.braille;
    save_dictionary(tmp / "d.csv", {.entries = entries});
    EXPECT_EQ(load_entries(tmp / "d.csv"), entries);
}

TEST(DictionaryEntries, EntryChecks) {
    // An empty braille value is accepted for every type, while a source of spaces alone counts as
    // empty. U+28FF is the last braille pattern and U+2900 the first character beyond, which tests
    // the upper end of the range.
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
    const Entries entries = {{"Taiwan", "", GENERAL}, {"b", "", GENERAL}};
    EXPECT_TRUE(source_exists(entries, "Taiwan"));
    EXPECT_FALSE(source_exists(entries, "taiwan"));
    // The index names an entry to leave out, so that saving an edited entry under its old text
    // does not make it a duplicate of itself.
    EXPECT_FALSE(source_exists(entries, "Taiwan", 0)) << "the entry being edited";
    EXPECT_EQ(normalize_type("Braille"), "Braille");
    // Type names are matched by exact case, and what does not match becomes General.
    EXPECT_EQ(normalize_type("braille"), "General");
}

}  // namespace
