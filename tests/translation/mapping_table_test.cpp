/*
 * Checks replacement of single characters through two named columns of a CSV, first with a small
 * table written to a temporary folder. The same call then runs on the program's own Zhuyin table.
 * Last, braille cells are turned into ASCII.
 */
#include "translation/internal/mapping_table.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "platform/resource_folder.h"
#include "tests/test_support.h"
#include "translation/conversion.h"

using namespace kelvaro;
using namespace kelvaro::mapping_table;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

TEST(MappingTables, CharacterTable) {
    TempDir tmp;
    write_file(tmp / "t.csv", "From,To,Extra\r\nab,X\r\na,1\r\nb,\r\nc,long\r\na,2\r\n");
    // The later row for a wins (2, not 1), b maps to nothing and vanishes, c grows to four
    // characters, and d has no row so it stays; the two-character key ab never matches.
    EXPECT_EQ(map_chars(U"abcd", tmp / "t.csv", "From", "To"), U"2longd");
    try {
        map_chars(U"x", tmp / "t.csv", "From", "Missing");
        FAIL();
    } catch (const InvalidValueError& e) {
        // The message names both requested columns, though From is present.
        EXPECT_STREQ(e.what(), "CSV must contain columns: From, Missing");
    }
    EXPECT_THROW(map_chars(U"x", tmp / "none.csv", "From", "To"), FileSystemError);
}

TEST(DataTables, ZhuyinTypedInTheTextBecomesBraille) {
    const auto mapped =
        map_chars(U"ㄊㄞˊ ㄅ", platform::resource_path("data/BopomofoChar2Braille.csv"), "Bopomofo", "Braille");
    EXPECT_EQ(mapped, U"⠋⠺⠂ ⠕");
}

TEST(DataTables, AsciiBraille) {
    struct Case {
        std::u32string cells;
        std::u32string ascii;
    } cases[] = {
        {U"⠀⠁⠃⠼⠿", U" AB#="},
        {U"⠂⠐⠠⠈⠘⠸", U"1\",@^_"},
        {U"⡁⢁⣿", U"AA="},
        {U"⠁\n⠃", U"A\nB"},
    };
    // Dots 7 and 8 don't count: U+2841 and U+2881 both give A, as U+2801 does.
    for (const auto& c : cases) EXPECT_EQ(conversion::to_ascii(c.cells), c.ascii);
    // every cell has exactly one ASCII character
    for (char32_t cell = 0x2800; cell <= 0x28FF; ++cell)
        EXPECT_EQ(conversion::to_ascii(std::u32string(1, cell)).size(), 1u);
}

}  // namespace
