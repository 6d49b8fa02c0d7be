#include "platform/text_positions.h"

#include <gtest/gtest.h>

namespace kelvaro::platform::text_positions {
namespace {

// "一\n𠀀b": 一 is one unit, the line feed is CR LF, 𠀀 a surrogate pair.
constexpr std::u32string_view TEXT = U"一\n\U00020000b";

TEST(TextPositions, WindowsCountsUtf16UnitsAndCrLf) {
    struct Case {
        std::size_t index;
        long position;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 5}, {4, 6}, {6, 8}};
    for (const auto& c : cases) {
        EXPECT_EQ(to_control(TEXT, c.index, Counting::Utf16CrLf), c.position) << c.index;
        EXPECT_EQ(from_control(TEXT, c.position, Counting::Utf16CrLf), c.index) << c.position;
    }
    // Inside a line break or a pair: the character there.
    EXPECT_EQ(from_control(TEXT, 2, Counting::Utf16CrLf), 1u);
    EXPECT_EQ(from_control(TEXT, 4, Counting::Utf16CrLf), 2u);
    EXPECT_EQ(from_control(TEXT, -3, Counting::Utf16CrLf), 0u);
}

TEST(TextPositions, GtkCountsCharacters) {
    for (std::size_t index : {0u, 2u, 4u}) {
        EXPECT_EQ(to_control(TEXT, index, Counting::Characters), static_cast<long>(index));
        EXPECT_EQ(from_control(TEXT, static_cast<long>(index), Counting::Characters), index);
    }
}

}  // namespace
}  // namespace kelvaro::platform::text_positions
