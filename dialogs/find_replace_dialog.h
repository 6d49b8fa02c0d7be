#pragma once
// Find and Replace: what to look for, what to put instead, match case and
// whole word, and where (the source text or the braille result). The dialog
// only gathers the request; the window does the searching (Find Next closes
// Find and lands on the match; in Replace the window acts while the dialog
// stays, and Replace All reports and closes).

#include <functional>

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace kelvaro {

class FindReplaceDialog : public wxDialog {
public:
    enum class Mode { Find, Replace };

    struct Request {
        wxString find{};
        wxString replace{};
        bool match_case = false;
        bool whole_word = false;
        bool in_braille = false;  // the braille result, not the source text
    };

    // What the Replace dialog's buttons do; each returns a short report shown
    // (and spoken) in the dialog, or an empty text for none.
    struct Actions {
        std::function<wxString(const Request&)> find_next;
        std::function<wxString(const Request&)> replace;
        // Closes the dialog once it has run.
        std::function<void(const Request&)> replace_all;
    };

    FindReplaceDialog(wxWindow* parent, Mode mode, const Request& initial, Actions actions = {});

    Request request() const;

    wxTextCtrl* find_ctrl() const { return find_; }
    wxTextCtrl* replace_ctrl() const { return replace_; }
    wxCheckBox* match_case_check() const { return match_case_; }
    wxCheckBox* whole_word_check() const { return whole_word_; }
    wxRadioButton* source_radio() const { return in_source_; }
    wxRadioButton* braille_radio() const { return in_braille_; }
    wxButton* replace_button() const { return replace_button_; }
    wxButton* replace_all_button() const { return replace_all_; }
    wxStaticText* report() const { return report_; }

private:
    void on_find_next(wxCommandEvent& event);
    void show_report(const wxString& text);
    void update_controls();

    Mode mode_;
    Actions actions_;
    wxTextCtrl* find_ = nullptr;
    wxTextCtrl* replace_ = nullptr;
    wxCheckBox* match_case_ = nullptr;
    wxCheckBox* whole_word_ = nullptr;
    wxRadioButton* in_source_ = nullptr;
    wxRadioButton* in_braille_ = nullptr;
    wxButton* find_next_ = nullptr;
    wxButton* replace_button_ = nullptr;
    wxButton* replace_all_ = nullptr;
    wxStaticText* report_ = nullptr;
};

}  // namespace kelvaro
