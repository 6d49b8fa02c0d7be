#pragma once
// The status bar's one field: where the caret is, and now and then a short
// note (the end of an export) that a screen reader is told as well.

#include <wx/string.h>

class wxStatusBar;

namespace kelvaro {

class StatusLine {
public:
    explicit StatusLine(wxStatusBar* bar) : bar_(bar) {}

    // The caret's place. A note stays until the caret really moves: the
    // focus coming back to an editor after a dialog is no move.
    void show_caret(const wxString& where);
    // A note in the status bar, spoken by a screen reader.
    void announce(const wxString& note);
    // A note in the status bar, not spoken.
    void note(const wxString& note);
    // The open document's state, in the second field.
    void show_state(const wxString& state);
    // Has a screen reader speak the whole line now (a key asks for it).
    void speak();

private:
    void set(const wxString& text, int field = 0);

    wxStatusBar* bar_;
    wxString caret_;  // the caret's place last reported
    wxString note_;   // the note shown since, if any
    wxString state_;  // the second field
};

}  // namespace kelvaro
