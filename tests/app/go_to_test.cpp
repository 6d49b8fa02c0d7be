// Where Go To lands on pages laid out by the paging rules, and a plain line.
#include "app/go_to.h"

#include <gtest/gtest.h>

using namespace kelvaro;

namespace {

std::vector<paging::Place> laid_out(std::size_t lines, int lines_per_page, bool page_numbers, int width) {
    std::vector<std::u32string> text(lines, std::u32string(static_cast<std::size_t>(width), U'⠁'));
    const auto pages = paging::paginate(text, width, {lines_per_page, page_numbers});
    return paging::places(pages, lines);
}

TEST(GoTo, BraillePageAndLine) {
    // Ten full lines on pages of four: with page numbers the number needs a
    // row of its own, so each page holds three lines of text.
    const auto plain = laid_out(10, 4, false, 10);
    const auto numbered = laid_out(10, 4, true, 10);
    struct Case {
        const char* what;
        const std::vector<paging::Place>* places;
        int page, row;
        std::optional<std::size_t> line;
    } cases[] = {
        {"first line", &plain, 1, 1, 0},
        {"second page", &plain, 2, 3, 6},
        {"last line of the last page", &plain, 3, 2, 9},
        {"past the last line", &plain, 3, 3, std::nullopt},
        {"past the last page", &plain, 4, 1, std::nullopt},
        {"a row past the page's length", &plain, 1, 5, std::nullopt},
        {"the number's own row leads to the first text", &numbered, 2, 1, 3},
        {"rows count the number's row", &numbered, 2, 2, 3},
        {"third row of the second page", &numbered, 2, 4, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(go_to::braille_line(*c.places, c.page, c.row), c.line) << c.what;
    EXPECT_EQ(go_to::page_count(plain), 3);
    EXPECT_EQ(go_to::page_count(numbered), 4);
    EXPECT_EQ(go_to::page_count({}), 0);
}

TEST(GoTo, PlainLine) {
    EXPECT_EQ(go_to::plain_line(3, 1), 0u);
    EXPECT_EQ(go_to::plain_line(3, 3), 2u);
    EXPECT_EQ(go_to::plain_line(3, 4), std::nullopt);
    EXPECT_EQ(go_to::plain_line(3, 0), std::nullopt);
    EXPECT_EQ(go_to::plain_line(0, 1), std::nullopt);
}

}  // namespace
