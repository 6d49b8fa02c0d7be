/*
 * Sends folders through the config in both directions, under a separate key for each kind. One
 * test writes raw strings with config::set_folder and checks which of them start_folder lets
 * through. The other remembers paths by kind, then reads them back both through recent_folders and
 * straight from the config.
 */
#include "app/recent_folders.h"

#include <gtest/gtest.h>

#include "base/file_io.h"
#include "storage/config.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;
using recent_folders::Kind;

namespace {

class RecentFolders : public ::testing::Test {
protected:
    // Must run before a test body touches the config, so that what the tests store stays inside
    // the temporary directory.
    void SetUp() override { config::set_config_path(dir / "home" / ".Kelvaro" / "config.json"); }
    TempDir dir;
};

TEST_F(RecentFolders, OnlyAnExistingAbsoluteFolderIsAStart) {
    fs::create_directories(dir / "書");
    write_file(dir / "file.txt", "x");
    const std::string here = file_io::path_to_utf8(dir / "書");
    struct Case {
        std::string stored;
        std::string expected;
    } cases[] = {
        {here, here},
        {"", ""},
        {"relative/folder", ""},
        {file_io::path_to_utf8(dir / "gone"), ""},      // removed since (an unplugged stick)
        {file_io::path_to_utf8(dir / "file.txt"), ""},  // a file, not a folder
        {here + std::string(1, '\0') + "x", ""},        // would name another folder
    };
    for (const auto& c : cases) {
        // Each round overwrites the same key, so a rejected value cannot fall back on the folder
        // accepted in the first case.
        config::set_folder("export_document", c.stored);
        EXPECT_EQ(recent_folders::start_folder(Kind::ExportDocument), c.expected) << c.stored;
    }
}

TEST_F(RecentFolders, EachKindKeepsItsOwnFolder) {
    fs::create_directories(dir / "in");
    fs::create_directories(dir / "out");
    // A file is remembered by its parent folder, and a.txt is never created here, so remembering
    // works from the path alone.
    recent_folders::remember_file(Kind::ImportDocument, dir / "in" / "a.txt");
    recent_folders::remember_folder(Kind::ExportAllDocuments, dir / "out");
    EXPECT_EQ(recent_folders::folder(Kind::ImportDocument), dir / "in");
    EXPECT_EQ(recent_folders::folder(Kind::ExportAllDocuments), dir / "out");
    // A kind with nothing remembered gives an empty path, even though another export kind has a
    // folder.
    EXPECT_EQ(recent_folders::folder(Kind::ExportDocument), fs::path());
    EXPECT_EQ(config::get_folder("import_document"), file_io::path_to_utf8(dir / "in"));
    EXPECT_EQ(config::get_folder("export_all_documents"), file_io::path_to_utf8(dir / "out"));
}

}  // namespace
