/*
 * Checks the mapping between braille cells and ASCII characters in both directions. The first test
 * walks the shipped CSV table row by row, so code and data cannot drift apart; the second covers
 * characters with no cell and whole strings.
 */
#include "translation/braille_ascii.h"

#include <gtest/gtest.h>

#include "platform/resource_folder.h"
#include "translation/internal/mapping_table.h"

using namespace kelvaro;

namespace {

// The shipped table draws the SimBraille font's ASCII glyphs: a cell must
// show what the BRF and ASCII output write for it.
TEST(BrailleAscii, AgreesWithTheShippedTable) {
    const csv::Table t =
        mapping_table::read_table(platform::resource_path("data/Braille2Ascii.csv"), {"Braille", "Ascii"});
    // An eight-dot cell has 2^8 = 256 patterns, so a shorter table would leave some of them
    // unchecked below.
    ASSERT_EQ(t.rows.size(), 256u);
    for (const auto& row : t.rows) {
        const std::u32string cell = mapping_table::cell(t, row, "Braille");
        const std::u32string ascii = mapping_table::cell(t, row, "Ascii");
        // Fatal checks, because the lines below index cell[0] and ascii[0].
        ASSERT_EQ(cell.size(), 1u);
        ASSERT_EQ(ascii.size(), 1u);
        EXPECT_EQ(braille_ascii::ascii_of(cell[0]), static_cast<char>(ascii[0])) << static_cast<unsigned>(cell[0]);
        // Reading it back gives the six-dot part.
        EXPECT_EQ(braille_ascii::cell_of(ascii[0]),
                  braille_ascii::FIRST_CELL + ((cell[0] - braille_ascii::FIRST_CELL) & 0x3F));
    }
}

TEST(BrailleAscii, ReadingAsciiBack) {
    struct Case {
        char32_t ascii;
        std::optional<char32_t> cell;
    } cases[] = {
        {U'a', U'\u2801'},     {U'z', U'\u2835'},     {U'Z', U'\u2835'},         {U' ', U'\u2800'},
        {U'_', U'\u2838'},     {U'"', U'\u2810'},     {U'`', std::nullopt},      {U'{', std::nullopt},
        {U'\n', std::nullopt}, {U'\0', std::nullopt}, {U'\u4E2D', std::nullopt}, {U'\u2801', std::nullopt},
    };
    // Both cases of a letter read as the same cell, as z and Z show.
    for (const auto& c : cases) EXPECT_EQ(braille_ascii::cell_of(c.ascii), c.cell) << static_cast<unsigned>(c.ascii);
    EXPECT_EQ(braille_ascii::ascii_of(U'A'), std::nullopt);
    // U+28FF has all eight dots; its low six bits, 0x3F, give '='. The form feed, the space and
    // the x are not cells and pass through as they are.
    EXPECT_EQ(braille_ascii::to_ascii(U"\u2801\f\u28FF x"), U"A\f= x");
}

}  // namespace
