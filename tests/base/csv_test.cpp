/*
 * Checks reading CSV into records, writing records back, and looking up cells by column name.
 * Input may end its lines with CR LF or LF alone, while output uses CR LF, and what format()
 * writes must parse back to the same records.
 */
#include "base/csv.h"

#include <gtest/gtest.h>

using namespace kelvaro;

namespace {

// Blank lines make no record, but empty fields stay: "a,," gives three. A quote within an unquoted
// field is plain text, and an unclosed one runs to the end of the input.
TEST(Csv, ParsesQuotingLineEndsAndBlankLines) {
    struct Case {
        std::string input;
        std::vector<csv::Record> expected;
    } cases[] = {
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"\r\n\na\r\n\r\n\nb\n", {{"a"}, {"b"}}},
        {"\"x,y\",\"he said \"\"hi\"\"\",\"two\r\nlines\"\r\n", {{"x,y", "he said \"hi\"", "two\r\nlines"}}},
        {"a,,\r\n", {{"a", "", ""}}},
        {"\xEF\xBB\xBFtext,braille\r\n", {{"\xEF\xBB\xBFtext", "braille"}}},
        {"a\"b,c\n", {{"a\"b", "c"}}},
        {"\"open", {{"open"}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(csv::parse(c.input), c.expected) << c.input;
}

TEST(Csv, WritesCrLfAndQuotesOnlyWhenNeeded) {
    const std::vector<csv::Record> records = {
        {"text", "braille", "type"}, {"a,b", "say \"x\"", "line\nbreak"}, {"銀行", "ㄧㄣˊㄏㄤˊ", "Bopomofo"}};
    const std::string out = csv::format(records);
    EXPECT_EQ(out, "text,braille,type\r\n\"a,b\",\"say \"\"x\"\"\",\"line\nbreak\"\r\n銀行,ㄧㄣˊㄏㄤˊ,Bopomofo\r\n");
    EXPECT_EQ(csv::parse(out), records);
}

// A missing column is -1, and cell() reads that as empty too, so callers can chain the two without
// a check.
TEST(Csv, TableFindsColumnsByNameAndReadsShortRowsAsEmpty) {
    const auto t = csv::parse_table("type,text,braille,extra\r\nGeneral,a\r\n");
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.cell(t.rows[0], t.column("text")), "a");
    EXPECT_EQ(t.cell(t.rows[0], t.column("braille")), "");
    EXPECT_EQ(t.column("missing"), -1);
    EXPECT_EQ(t.cell(t.rows[0], -1), "");
}

}  // namespace
