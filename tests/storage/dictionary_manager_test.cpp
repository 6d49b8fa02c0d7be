/*
 * Exercises the dictionary folder on a real temporary directory: a test writes CSV files or calls
 * the manager, then compares returned paths, stored bytes, listings and error messages. The
 * fixture supplies a fresh path per test, so what one test leaves on disk cannot reach another.
 * Order matters inside a test, since later checks build on the files that earlier calls created,
 * renamed or removed. The last two suites need no folder: they pass name lists straight to the
 * functions that pick which dictionary is selected.
 */
#include "storage/dictionary_manager.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using namespace kelvaro;
namespace dm = kelvaro::dictionary_manager;
using kelvaro::testing::failure;
using kelvaro::testing::read_file;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

// Compared byte for byte, so the CR LF ending is part of the expected format.
const std::string HEADER = "text,braille,type\r\n";

class DictionaryStore : public ::testing::Test {
protected:
    TempDir tmp;
    // Built from tmp, so it must stay declared after it. This only names the folder; nothing
    // creates it here.
    fs::path dir = tmp / "dictionary";
};

TEST_F(DictionaryStore, EnsureDefaultCreatesFolderAndHeaderOnlyFile) {
    const fs::path p = dm::ensure_default_dictionary(dir);
    EXPECT_EQ(p, dir / "default.csv");
    EXPECT_EQ(read_file(p), HEADER);
    EXPECT_EQ(dm::list_dictionary_names(dir), std::vector<std::string>{"default"});

    // The extra row shows whether a second call rewrites an existing file: a fresh header-only
    // file would lose it.
    write_file(p, HEADER + "a,b,General\r\n");
    dm::ensure_default_dictionary(dir);
    EXPECT_EQ(read_file(p), HEADER + "a,b,General\r\n");
}

TEST_F(DictionaryStore, ListingSkipsOtherFilesAndSortsFolded) {
    // Nothing has created the folder yet; listing it gives an empty result instead of an error.
    EXPECT_TRUE(dm::list_dictionary_names(dir).empty());
    // The extension is matched exactly, so "upper.CSV" is left out just like "notes.txt". The
    // mixed case tests the order: plain byte order would give A, B, a, b, while folding gives A,
    // a, B, b.
    for (const char* n : {"b.csv", "A.csv", "a.csv", "B.csv", "notes.txt", "upper.CSV"}) write_file(dir / n, HEADER);
    // A folder is not a dictionary, even when its name ends in ".csv".
    fs::create_directories(dir / "x.csv");
    // Where case does not tell file names apart, "A.csv" was "a.csv".
    EXPECT_EQ(dm::list_dictionary_names(dir), kelvaro::testing::file_names_are_case_sensitive(dir)
                                                  ? (std::vector<std::string>{"A", "a", "B", "b"})
                                                  : (std::vector<std::string>{"A", "b"}));
}

// A save of a dictionary cut short leaves its temporary; listing sweeps the
// old ones and leaves a young one (a save under way) and everything else.
TEST_F(DictionaryStore, ListingSweepsOldTemporaries) {
    write_file(dir / "kept.csv", HEADER);
    write_file(dir / ".kept.csv.tmp12", HEADER);
    write_file(dir / ".young.csv.tmp34", HEADER);
    write_file(dir / "notes.tmp56", HEADER);
    // "notes.tmp56" is made just as old as the leftover, so age alone cannot be what spares it
    // below.
    for (const char* old : {".kept.csv.tmp12", "notes.tmp56"})
        fs::last_write_time(dir / old, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // This call does the sweeping, so it has to run before the existence checks.
    EXPECT_EQ(dm::list_dictionary_names(dir), std::vector<std::string>{"kept"});
    EXPECT_FALSE(fs::exists(dir / ".kept.csv.tmp12"));
    EXPECT_TRUE(fs::exists(dir / ".young.csv.tmp34"));
    EXPECT_TRUE(fs::exists(dir / "notes.tmp56")) << "not one of ours";
}

TEST_F(DictionaryStore, CreateTrimsChecksAndRefusesDuplicates) {
    EXPECT_EQ(dm::create_dictionary(dir, " Notes "), dir / "Notes.csv");
    EXPECT_EQ(read_file(dir / "Notes.csv"), HEADER);
    // The first call stored the trimmed name, so the plain spelling now collides with it.
    EXPECT_EQ(failure<AlreadyExistsError>([&] { dm::create_dictionary(dir, "Notes"); }),
              "Dictionary 'Notes' already exists.");
    // Refused as reserved although no default.csv exists here, and in spite of the capital letter.
    EXPECT_EQ(failure<InvalidValueError>([&] { dm::create_dictionary(dir, "Default"); }),
              "Name 'Default' is reserved.");
}

TEST_F(DictionaryStore, AlreadyExistsIsAFileSystemError) {
    dm::create_dictionary(dir, "x");
    EXPECT_THROW(dm::create_dictionary(dir, "x"), FileSystemError);
}

TEST_F(DictionaryStore, ImportChecksNameThenExistenceThenHeader) {
    // Never created. A name or duplicate error raised with this source therefore shows that the
    // check ran before the source was opened.
    const fs::path missing = tmp / "missing.csv";
    EXPECT_EQ(failure<InvalidValueError>([&] { dm::import_dictionary(dir, missing, "a.b"); }),
              "Name contains the invalid character \".\".");
    dm::create_dictionary(dir, "taken");
    EXPECT_EQ(failure<AlreadyExistsError>([&] { dm::import_dictionary(dir, missing, "taken"); }),
              "Dictionary 'taken' already exists.");
    EXPECT_THROW(dm::import_dictionary(dir, missing, "new"), FileSystemError);

    const std::string bad_header_message = "Dictionary CSV must contain text, braille, and type headers.";
    // Two columns without "type", an empty file, and a byte-order mark before two columns all end
    // in the same message.
    for (const std::string& content :
         {std::string("text,braille\r\na,b\r\n"), std::string(""), std::string("\xEF\xBB\xBFtext,braille\r\n")}) {
        write_file(tmp / "src.csv", content);
        EXPECT_EQ(failure<InvalidValueError>([&] { dm::import_dictionary(dir, tmp / "src.csv", "new"); }),
                  bad_header_message);
    }
    // The byte 0xFF cannot occur in UTF-8. Only the error type is checked here, not its wording.
    write_file(tmp / "src.csv", "te\xffxt,braille,type\r\n");
    EXPECT_THROW(dm::import_dictionary(dir, tmp / "src.csv", "new"), InvalidValueError);
    // The refused imports left nothing behind, which also keeps the name "new" free for the import
    // below.
    EXPECT_FALSE(fs::exists(dir / "new.csv"));

    // Columns in another order, an extra column, a blank line and bare LF ends are all accepted
    // and stored unchanged.
    const std::string good = "braille,type,text,extra\n\n⠁,Braille,a,x\n";
    write_file(tmp / "src.csv", good);
    EXPECT_EQ(dm::import_dictionary(dir, tmp / "src.csv", "new"), dir / "new.csv");
    EXPECT_EQ(read_file(dir / "new.csv"), good);

    // A spreadsheet's "CSV UTF-8" starts with a byte-order mark: accepted,
    // and the stored copy has none.
    write_file(tmp / "excel.csv", "\xEF\xBB\xBFtext,braille,type\r\n台,⠞⠁,Braille\r\n");
    dm::import_dictionary(dir, tmp / "excel.csv", "excel");
    EXPECT_EQ(read_file(dir / "excel.csv"), "text,braille,type\r\n台,⠞⠁,Braille\r\n");
}

TEST_F(DictionaryStore, RenameAndDelete) {
    dm::ensure_default_dictionary(dir);
    dm::create_dictionary(dir, "a");
    dm::create_dictionary(dir, "b");
    // Surrounding spaces and letter case are ignored when the default dictionary is recognized,
    // for renaming and deleting alike.
    EXPECT_EQ(failure<InvalidValueError>([&] { dm::rename_dictionary(dir, " DEFAULT ", "x"); }),
              "Default dictionary cannot be renamed.");
    EXPECT_EQ(failure<InvalidValueError>([&] { dm::delete_dictionary(dir, " DEFAULT "); }),
              "Default dictionary cannot be deleted.");
    EXPECT_EQ(failure<AlreadyExistsError>([&] { dm::rename_dictionary(dir, "a", " b "); }),
              "Dictionary 'b' already exists.");
    // Renaming to the same name counts as a collision, not as a silent success.
    EXPECT_EQ(failure<AlreadyExistsError>([&] { dm::rename_dictionary(dir, "a", "a"); }),
              "Dictionary 'a' already exists.");
    EXPECT_EQ(dm::rename_dictionary(dir, "a", "c"), dir / "c.csv");
    EXPECT_FALSE(fs::exists(dir / "a.csv"));
    EXPECT_THROW(dm::rename_dictionary(dir, "gone", "d"), FileSystemError);

    dm::delete_dictionary(dir, " c ");
    EXPECT_FALSE(fs::exists(dir / "c.csv"));
    EXPECT_THROW(dm::delete_dictionary(dir, "c"), FileSystemError);
    EXPECT_EQ(dm::list_dictionary_names(dir), (std::vector<std::string>{"b", "default"}));
}

TEST_F(DictionaryStore, ExportCopiesBytesAndRefusesItsOwnFile) {
    const std::string content = "text,braille,type,note\r\n台,ㄊㄞˊ,Bopomofo,x\r\n";
    write_file(dir / "d.csv", content);
    // An existing target outside the store is overwritten.
    write_file(tmp / "out.csv", "old");
    EXPECT_EQ(dm::export_dictionary(dir, " d ", tmp / "out.csv"), tmp / "out.csv");
    EXPECT_EQ(read_file(tmp / "out.csv"), content);
    // Source and target are the same file. The bytes are compared afterwards because a refusal
    // that came after opening the target could already have emptied it.
    EXPECT_THROW(dm::export_dictionary(dir, "d", dir / "d.csv"), FileSystemError);
    EXPECT_EQ(read_file(dir / "d.csv"), content);
}

TEST(DictionarySelection, Resolve) {
    using V = std::vector<std::string>;
    // The order of preference is the requested name if listed, then "default", then the first
    // name, and "default" again for an empty list.
    EXPECT_EQ(dm::resolve_selected_dictionary(V{"default", "y"}, "x"), "default");
    EXPECT_EQ(dm::resolve_selected_dictionary(V{"y", "z"}, "x"), "y");
    EXPECT_EQ(dm::resolve_selected_dictionary(V{}, "x"), "default");
    EXPECT_EQ(dm::resolve_selected_dictionary(V{"default", "y"}, "Default"), "default");
    EXPECT_EQ(dm::resolve_selected_dictionary(V{"y", "z"}, "z"), "z");
    EXPECT_EQ(dm::resolve_selected_dictionary(V{"y", "z"}, std::nullopt), "y");
}

TEST(DictionarySelection, AfterDelete) {
    using V = std::vector<std::string>;
    const V abc = {"a", "b", "c"};
    // The neighbour before the deleted name is chosen, or the one after it when the first was
    // deleted.
    EXPECT_EQ(dm::choose_selection_after_delete(abc, "b"), "a");
    EXPECT_EQ(dm::choose_selection_after_delete(abc, "a"), "b");
    EXPECT_EQ(dm::choose_selection_after_delete(abc, "c"), "b");
    EXPECT_EQ(dm::choose_selection_after_delete(V{"a"}, "a"), "default");
    // A name that is not in the list has no neighbour: "default" is taken if listed, otherwise the
    // first name.
    EXPECT_EQ(dm::choose_selection_after_delete(V{"x", "default"}, "q"), "default");
    EXPECT_EQ(dm::choose_selection_after_delete(abc, "q"), "a");
    EXPECT_EQ(dm::choose_selection_after_delete(V{}, "q"), "default");
}

}  // namespace
