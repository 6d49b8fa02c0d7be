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

private:
    void check_size() const;
    std::string text_;
    std::string line_;
    bool blank_pending_ = false;
};

}  // namespace kelvaro::received
