/*
 * Tests how braille lines are split into pages, where page numbers go and how a line is found
 * again on its page. Layout cases are written as dot-and-x patterns: cells turns them into
 * braille, paging::paginate lays them out, and render turns the pages back into one string to
 * compare. The remaining tests cover the number cells, the range of lines per page, the places of
 * lines, and the reading of stored text.
 */
#include "output/paging.h"

#include <gtest/gtest.h>

#include "base/unicode_text.h"

using namespace kelvaro;

namespace {

// Lines written with '.' for a blank cell and 'x' for a full one.
std::u32string cells(const std::string& pattern) {
    std::u32string out;
    for (char c : pattern) out.push_back(c == '.' ? U'\u2800' : U'\u283F');
    return out;
}

// Pages as "1:row|row / 2:row": '.', 'x', '#' for the number sign and
// a..j for the digits 1..9, 0.
std::string render(const std::vector<paging::Page>& pages) {
    // The position in this string gives the letter, so its order matters: index 0 is the digit 1
    // and prints as a, index 9 is the digit 0 and prints as j. Any other cell prints as a question
    // mark, so it spoils the comparison instead of vanishing.
    static const std::u32string digits = U"\u2801\u2803\u2809\u2819\u2811\u280B\u281B\u2813\u280A\u281A";
    std::string out;
    for (const auto& page : pages) {
        if (!out.empty()) out += " / ";
        out += std::to_string(page.number) + ":";
        for (std::size_t r = 0; r < page.rows.size(); ++r) {
            if (r > 0) out += "|";
            for (char32_t c : page.rows[r].cells) {
                if (c == U'\u2800')
                    out += '.';
                else if (c == U'\u283F')
                    out += 'x';
                else if (c == U'\u283C')
                    out += '#';
                else if (auto d = digits.find(c); d != std::u32string::npos)
                    out += static_cast<char>('a' + d);
                else
                    out += '?';
            }
        }
    }
    return out;
}

struct Case {
    const char* what;
    std::vector<std::string> lines;
    // Zero means one page without end, which carries no number even when numbers is true.
    int lines_per_page;
    bool numbers;
    const char* expected;
};

class PaginateTest : public ::testing::TestWithParam<Case> {};

TEST_P(PaginateTest, LaysOutRows) {
    const Case& c = GetParam();
    std::vector<std::u32string> lines;
    for (const auto& l : c.lines) lines.push_back(cells(l));
    EXPECT_EQ(render(paging::paginate(lines, 10, {c.lines_per_page, c.numbers})), c.expected) << c.what;
}

// Pages are 10 cells wide. Five full cells, three blanks and the two cells of #a fill the row
// exactly, so the number fits; with six full cells two blanks remain, and the number takes a row
// of its own. That row uses up one of the page's lines, which pushes the second line to page 2.
// Tests are named by index because GoogleTest names cannot hold the spaces and colons in `what`.
INSTANTIATE_TEST_SUITE_P(
    Pages, PaginateTest,
    ::testing::Values(
        Case{"two per page",
             {"x.........", "xx........", "xxx......."},
             2,
             false,
             "1:x.........|xx........ / 2:xxx......."},
        Case{"ends on a page boundary: no empty page",
             {"x.........", "xx........", "xxx.......", "xxxx......"},
             2,
             false,
             "1:x.........|xx........ / 2:xxx.......|xxxx......"},
        Case{"empty document", {}, 25, false, "1:"}, Case{"empty document with page numbers", {}, 25, true, "1:"},
        Case{"no pages", {"x.........", "xx........", "xxx......."}, 0, true, "1:x.........|xx........|xxx......."},
        Case{"number beside the text", {"xx........", "xxx......."}, 25, true, "1:xx......#a|xxx......."},
        Case{"three blank cells before the number: it fits", {"xxxxx....."}, 25, true, "1:xxxxx...#a"},
        Case{"two blank cells only: a row of its own",
             {"xxxxxx....", "x........."},
             2,
             true,
             "1:........#a|xxxxxx.... / 2:x.......#b"},
        Case{"blank first line takes the number", {"..........", "x........."}, 25, true, "1:........#a|x........."},
        Case{"number row counts against the page",
             {"xxxxxxxxxx", "xxxxxxxxxx", "x........."},
             2,
             true,
             "1:........#a|xxxxxxxxxx / 2:........#b|xxxxxxxxxx / 3:x.......#c"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(PagingTest, PageNumberCells) {
    // One number sign leads, then the digits from the highest down: 205 gives the cells for 2, 0
    // and 5.
    EXPECT_EQ(paging::page_number_cells(1), U"\u283C\u2801");
    EXPECT_EQ(paging::page_number_cells(10), U"\u283C\u2801\u281A");
    EXPECT_EQ(paging::page_number_cells(205), U"\u283C\u2803\u281A\u2811");
}

TEST(PagingTest, LinesPerPageRange) {
    // Zero passes through, as it stands for no pages. Below zero the result is 25, while 1 is
    // raised to 2: on a single row, a number needing its own row would leave no space for text.
    EXPECT_EQ(paging::clamp_lines_per_page(0), 0);
    EXPECT_EQ(paging::clamp_lines_per_page(-3), 25);
    EXPECT_EQ(paging::clamp_lines_per_page(1), 2);
    EXPECT_EQ(paging::clamp_lines_per_page(100000), 999);
}

TEST(PagingTest, PlacesCountTheNumberRow) {
    const std::vector<std::u32string> lines = {cells("xxxxxxxxxx"), cells("x.........")};
    // Pages and rows count from 1. The first line is full, so the number sits above it and the
    // line moves to row 2; the second has room beside it and stays on row 1.
    const auto where = paging::places(paging::paginate(lines, 10, {2, true}), lines.size());
    ASSERT_EQ(where.size(), 2u);
    EXPECT_EQ(where[0].page, 1);
    EXPECT_EQ(where[0].row, 2);
    EXPECT_EQ(where[1].page, 2);
    EXPECT_EQ(where[1].row, 1);
}

TEST(PagingTest, BrailleLinesReadEitherStoredForm) {
    // A final line break ends the last line without adding another, yet a lone break yields one
    // empty line and empty text yields none. CR LF counts as one break. A space becomes the blank
    // cell U+2800, and U+4E2D the full cell U+28FF.
    struct {
        const char* stored;
        std::vector<std::u32string> expected;
    } cases[] = {
        {"", {}},
        {"\u2801\u2803\n\u283C\u2801\n", {U"\u2801\u2803", U"\u283C\u2801"}},
        {"AB\r\n#a", {U"\u2801\u2803", U"\u283C\u2801"}},  // ASCII braille, either case
        {"\n", {U""}},
        {"\u2841 \u4E2D", {U"\u2841\u2800\u28FF"}},  // dots 7-8 kept; not braille: the placeholder cell
    };
    for (const auto& c : cases) EXPECT_EQ(paging::braille_lines(text::to_u32(c.stored)), c.expected) << c.stored;
}

}  // namespace
