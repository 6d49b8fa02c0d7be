/*
 * Checks that a file is replaced completely or left as it was, and that failures arrive as
 * FileSystemError. New content goes into a temporary file, which takes the target's place only
 * once it has been written without an error. Each test works in a folder of its own and looks at
 * what remains there: contents, links, permissions and leftover temporaries.
 */
#include "base/file_io.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::read_file;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

TEST(FileIo, FailedWriteLeavesOldFileAndNoTemporaryFile) {
    TempDir dir;
    const fs::path target = dir / "doc.kvz";
    write_file(target, "old content");
    EXPECT_THROW(file_io::replace_atomically(target,
                                             [](const fs::path& temp) {
                                                 write_file(temp, "half of the new");
                                                 // Thrown after the temporary file has content, so
                                                 // there is a partial file to clean up.
                                                 throw FileSystemError("disk full");
                                             }),
                 FileSystemError);
    EXPECT_EQ(read_file(target), "old content");
    // Counts every entry in the folder, so a leftover temporary would show whatever its name.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// The new content is shorter than the old, so overwriting in place without truncating would leave
// a visible tail.
TEST(FileIo, WriteReplacesWholeFile) {
    TempDir dir;
    const fs::path target = dir / "a.txt";
    write_file(target, "a much longer old content");
    file_io::write_atomically(target, "new");
    EXPECT_EQ(read_file(target), "new");
}

TEST(FileIo, ReadingAMissingFileOrAFolderIsAFileSystemError) {
    TempDir dir;
    EXPECT_THROW(file_io::read_bytes(dir / "missing"), FileSystemError);
    // On Linux a folder can be opened for reading and fails only at the read itself, so checking
    // the opening alone would not catch it.
    EXPECT_THROW(file_io::read_bytes(dir.path()), FileSystemError);
}

TEST(FileIo, FolderBlockedByAFileIsAFileSystemError) {
    TempDir dir;
    write_file(dir / "f", "x");
    EXPECT_THROW(file_io::create_directories(dir / "f" / "sub"), FileSystemError);
}

// The inner error names the temporary path, which means nothing to a user. The one that comes out
// must name the target and still carry the system's reason.
TEST(FileIo, FailureNamesTheFileNotTheTemporaryOne) {
    TempDir dir;
    const fs::path target = dir / "doc.kvz";
    try {
        file_io::replace_atomically(target, [](const fs::path& temp) {
            throw FileSystemError("Seek error: No space left on device: '" + temp.string() + "'");
        });
        // Reached only if nothing was thrown.
        FAIL();
    } catch (const FileSystemError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(target.string()), std::string::npos) << message;
        EXPECT_EQ(message.find(".tmp"), std::string::npos) << message;
        EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
    }
}

// Renaming a temporary file over the link would turn the link into a plain file and leave
// real.json old. A newly made file would also get default permissions, so the owner-only mode has
// to be carried over.
TEST(FileIo, ALinkIsWrittenThroughAndTheModeIsKept) {
    TempDir dir;
#ifndef _WIN32  // links need a privilege there, and modes are a read-only flag
    write_file(dir / "real.json", "old");
    fs::permissions(dir / "real.json", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real.json", dir / "link.json");
    file_io::write_atomically(dir / "link.json", "new");
    EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
    EXPECT_EQ(read_file(dir / "real.json"), "new");
    EXPECT_EQ(fs::status(dir / "real.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
#endif

    // Nobody may write it: it is not replaced, root or not.
    write_file(dir / "locked.json", "keep");
    // Replacing by rename needs write permission on the folder, not on the file, so the file's own
    // mode has to be looked at for this to be refused.
    fs::permissions(dir / "locked.json", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_THROW(file_io::write_atomically(dir / "locked.json", "new"), FileSystemError);
    EXPECT_EQ(read_file(dir / "locked.json"), "keep");
}

// An own name has a leading dot and digits after ".tmp", and may have one more short part: six
// characters in ".new.kvz.tmp42.AbC123" pass, seven in ".a.tmp1.toolong" do not.
TEST(FileIo, OnlyOwnStaleTemporaryFilesAreRemoved) {
    TempDir dir;
    const std::vector<std::string> ours = {".new.kvz.tmp123", ".config.json.tmp9", ".new.kvz.tmp42.AbC123"};
    const std::vector<std::string> others = {"new.kvz", ".hidden", "notes.tmp1", ".x.tmp", ".a.tmp1.toolong"};
    for (const auto& n : ours) EXPECT_TRUE(file_io::is_own_temporary(n)) << n;
    for (const auto& n : others) EXPECT_FALSE(file_io::is_own_temporary(n)) << n;
    // Backdated by an hour because removal also looks at the age, which spares the fresh
    // .young.kvz.tmp7 below.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& n : ours) {
        write_file(dir / n, "");
        fs::last_write_time(dir / n, old);
    }
    for (const auto& n : others) write_file(dir / n, "x");
    write_file(dir / ".young.kvz.tmp7", "");  // ours, but a save may be under way
    EXPECT_EQ(file_io::remove_stale_temporaries(dir.path()), 3);
    for (const auto& n : others) EXPECT_TRUE(fs::exists(dir / n)) << n;
    EXPECT_TRUE(fs::exists(dir / ".young.kvz.tmp7"));
}

}  // namespace
