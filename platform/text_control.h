#pragma once
// Whole texts in and out of a multi-line text control, marks on its lines,
// its font, and its changes one by one, fast enough for a book. On GTK they
// go straight to the control's text buffer: wx converts a text to and from
// its own strings on the way, which for a book costs more than the buffer's
// work, its styles build a font for every range they touch, and a new font
// makes it put the whole text in again.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_change.h"

class wxFont;
class wxTextCtrl;

namespace kelvaro::platform {

// The control's text in UTF-8.
std::string text_of(wxTextCtrl* editor);

// Replaces the control's text as SetValue does (its text events included).
void set_text(wxTextCtrl* editor, std::string_view utf8);

// The text from character `from` to `to`, in UTF-8.
std::string text_range(wxTextCtrl* editor, std::size_t from, std::size_t to);

// Puts the caret before the character at `index` of the control's text.
void set_caret(wxTextCtrl* editor, std::size_t index);

// Replaces the characters from `from` to `to` with `utf8`, as Replace does.
void replace_range(wxTextCtrl* editor, std::size_t from, std::size_t to, std::string_view utf8);

// Underlines these lines (0-based, whole lines without their line feed) and
// no others: the lines underlined before lose it.
void underline_lines(wxTextCtrl* editor, const std::vector<std::size_t>& lines);

// Shows the whole text, and what is typed after, in `font`, as SetFont
// does, without putting the text in again; the underlined lines stay.
void set_font(wxTextCtrl* editor, const wxFont& font);

// Tells of each change of a multi-line control's text as it is made,
// before the control's text event, and of the user's actions that make
// several at once (typing over a selection, pasting in place of one). On
// GTK it listens to the control's buffer, at a cost that does not grow with
// the text; elsewhere it compares the text at each text event with a copy
// of its own.
class TextChangeWatch {
public:
    struct Listener {
        std::function<void(text::TextChange)> changed;
        std::function<void()> action_began;
        std::function<void()> action_ended;
    };

    TextChangeWatch(wxTextCtrl* editor, Listener listener);
    ~TextChangeWatch();
    TextChangeWatch(const TextChangeWatch&) = delete;
    TextChangeWatch& operator=(const TextChangeWatch&) = delete;

    // While paused, changes go untold: the program's own, which it records
    // itself.
    void pause(bool paused);
    // Takes the control's text as it is now as the starting point, after a
    // change that sent no text event (ChangeValue). Nothing to do on GTK.
    void resync();

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace kelvaro::platform
