#pragma once
// Go To: a braille page and line (a braille line when the result has no
// pages), or a line of the source text. The dialog only asks; the window
// checks the place and moves the caret.

#include <wx/dialog.h>

class wxRadioButton;
class wxSpinCtrl;

namespace kelvaro {

class GoToDialog : public wxDialog {
public:
    struct Request {
        bool in_braille = true;
        int page = 1;  // braille with pages only
        int line = 1;
    };

    // `pages`: the braille result's page count, 0 when it has no pages.
    GoToDialog(wxWindow* parent, const Request& initial, int pages);

    Request request() const;

    wxRadioButton* braille_radio() const { return in_braille_; }
    wxRadioButton* source_radio() const { return in_source_; }
    wxSpinCtrl* page_spin() const { return page_; }
    wxSpinCtrl* line_spin() const { return line_; }

private:
    void update_controls();

    int pages_;
    wxRadioButton* in_braille_ = nullptr;
    wxRadioButton* in_source_ = nullptr;
    wxSpinCtrl* page_ = nullptr;
    wxSpinCtrl* line_ = nullptr;
};

}  // namespace kelvaro
