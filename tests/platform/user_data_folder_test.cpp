#include "platform/user_data_folder.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace fs = std::filesystem;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

TEST(UserDataFolder, BesideTheProgramOnlyWhenAFileCanBeMadeThere) {
    TempDir tmp;
    const fs::path fallback = tmp / "own";
    // A writable program folder keeps the data, and no probe file is left.
    EXPECT_EQ(kelvaro::platform::user_data_folder(tmp.path(), fallback), tmp.path());
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 0);
    // One where nothing can be made (even by root: it is not a folder).
    write_file(tmp / "file", "x");
    EXPECT_EQ(kelvaro::platform::user_data_folder(tmp / "file", fallback), fallback);
    EXPECT_EQ(kelvaro::platform::user_data_folder(tmp / "missing", fallback), fallback);
    // An installed copy, even a writable one.
    write_file(tmp / kelvaro::platform::INSTALLED_MARKER, "");
    EXPECT_EQ(kelvaro::platform::user_data_folder(tmp.path(), fallback), fallback);
}
