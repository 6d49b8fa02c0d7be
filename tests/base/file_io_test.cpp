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
                                                 throw FileSystemError("disk full");
                                             }),
                 FileSystemError);
    EXPECT_EQ(read_file(target), "old content");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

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
    EXPECT_THROW(file_io::read_bytes(dir.path()), FileSystemError);
}

TEST(FileIo, FolderBlockedByAFileIsAFileSystemError) {
    TempDir dir;
    write_file(dir / "f", "x");
    EXPECT_THROW(file_io::create_directories(dir / "f" / "sub"), FileSystemError);
}

}  // namespace
