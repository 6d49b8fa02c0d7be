#pragma once
// The plain text every reader writes: lines, blank lines between blocks
// where a reader asks for one (never two, never at the start or the end),
// white space collapsed as a browser would, and a bound on the size.

#include <string>
#include <string_view>

namespace kelvaro::received {

class PlainText {
public:
    // Inline text: runs of white space become one space, none at a line's start.
    void add(std::string_view text);
    // Text kept as it is (a tab between cells, preformatted lines).
    void add_verbatim(std::string_view text);
    // Ends the current line, when it has text.
    void end_line();
    // Ends the current line and puts a blank line before the next text.
    void blank_line();
    // Every line of a preformatted block, empty ones as blank lines.
    void add_lines(std::string_view text);
    // No text on the current line (spaces are none).
    bool line_empty() const;
    std::string finish();

    // Inside a table cell (TableRow::cell) a row's text stays on its line.
    bool in_cell() const { return cells_ > 0; }
    // A paragraph starts on a line of its own, where a list label may go
    // (true), or in a cell after a space on the cell's line (false).
    bool start_paragraph();
    // Outside a cell: ends its line, and an empty paragraph is the writer's
    // blank line.
    void end_paragraph();
    // A line break inside a paragraph: a space in a cell.
    void line_break();

private:
    friend class TableRow;
    void check_size() const;
    std::string text_;
    std::string line_;
    bool blank_pending_ = false;
    int cells_ = 0;
};

// One row of a table: every cell but the first starts with `separator`,
// and what a cell holds stays on the row's line. The reader ends the row.
class TableRow {
public:
    explicit TableRow(PlainText& out, std::string_view separator = "\t") : out_(out), separator_(separator) {}

    template <class Write>
    void cell(Write&& write) {
        if (!first_) out_.add_verbatim(separator_);
        first_ = false;
        ++out_.cells_;
        write();
        --out_.cells_;
    }

private:
    PlainText& out_;
    std::string_view separator_;
    bool first_ = true;
};

}  // namespace kelvaro::received
