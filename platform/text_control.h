#pragma once
// Whole texts in and out of a multi-line text control, and marks on its
// lines, fast enough for a book. On GTK they go straight to the control's
// text buffer: wx converts a text to and from its own strings on the way,
// which for a book costs more than the buffer's work, and its styles build
// a font for every range they touch.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class wxTextCtrl;

namespace kelvaro::platform {

// The control's text in UTF-8.
std::string text_of(wxTextCtrl* editor);

// Replaces the control's text as SetValue does (its text events included).
void set_text(wxTextCtrl* editor, std::string_view utf8);

// Underlines these lines (0-based, whole lines without their line feed) and
// no others: the lines underlined before lose it.
void underline_lines(wxTextCtrl* editor, const std::vector<std::size_t>& lines);

}  // namespace kelvaro::platform
