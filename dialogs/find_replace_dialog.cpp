#include "dialogs/find_replace_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/accessible_name.h"
#include "platform/announcement.h"

namespace kelvaro {

namespace {

// A label created before its field, so that its mnemonic reaches the field
// and a screen reader reads the field by it.
wxTextCtrl* labelled_field(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label, const wxString& value) {
    auto* text = new wxStaticText(parent, wxID_ANY, label);
    grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    auto* field = new wxTextCtrl(parent, wxID_ANY, value, wxDefaultPosition, wxSize(280, -1));
    grid->Add(field, 1, wxEXPAND);
    platform::set_accessible_name(field, wxString::FromUTF8(platform::spoken_label(label.utf8_string())));
    platform::link_label(text, field);
    return field;
}

}  // namespace

FindReplaceDialog::FindReplaceDialog(wxWindow* parent, Mode mode, const Request& initial, Actions actions)
    : wxDialog(parent, wxID_ANY, mode == Mode::Find ? _("Find") : _("Replace")),
      mode_(mode),
      actions_(std::move(actions)) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->AddGrowableCol(1);
    find_ = labelled_field(this, grid, _("Fi&nd what:"), initial.find);
    if (mode_ == Mode::Replace) replace_ = labelled_field(this, grid, _("Re&place with:"), initial.replace);
    box->Add(grid, 0, wxEXPAND | wxALL, 12);

    match_case_ = new wxCheckBox(this, wxID_ANY, _("Match &case"));
    match_case_->SetValue(initial.match_case);
    box->Add(match_case_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    whole_word_ = new wxCheckBox(this, wxID_ANY, _("&Whole word"));
    whole_word_->SetValue(initial.whole_word);
    box->Add(whole_word_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);

    // Where to look; only the source text can be replaced in.
    auto* where = new wxStaticText(this, wxID_ANY, _("Search in:"));
    box->Add(where, 0, wxLEFT | wxRIGHT, 12);
    in_source_ = new wxRadioButton(this, wxID_ANY, _("&Source text"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    in_braille_ = new wxRadioButton(this, wxID_ANY, _("&Braille result"));
    (initial.in_braille && mode_ == Mode::Find ? in_braille_ : in_source_)->SetValue(true);
    in_braille_->Enable(mode_ == Mode::Find);
    box->Add(in_source_, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    box->Add(in_braille_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);

    // The outcome of the last Find Next or Replace, in words.
    report_ = new wxStaticText(this, wxID_ANY, wxEmptyString);
    box->Add(report_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    find_next_ = new wxButton(this, wxID_ANY, _("&Find Next"));
    buttons->Add(find_next_, 0, wxRIGHT, 8);
    if (mode_ == Mode::Replace) {
        replace_button_ = new wxButton(this, wxID_ANY, _("&Replace"));
        buttons->Add(replace_button_, 0, wxRIGHT, 8);
        replace_all_ = new wxButton(this, wxID_ANY, _("Replace &All"));
        buttons->Add(replace_all_, 0, wxRIGHT, 8);
    }
    // Escape closes, as the Cancel button does.
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Close")), 0);
    SetEscapeId(wxID_CANCEL);
    box->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    find_next_->SetDefault();
    SetSizerAndFit(box);
    platform::mark_as_dialog(this);
    platform::set_accessible_name(where, _("Search in"));

    find_next_->Bind(wxEVT_BUTTON, &FindReplaceDialog::on_find_next, this);
    if (mode_ == Mode::Replace) {
        replace_button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (actions_.replace) show_report(actions_.replace(request()));
        });
        replace_all_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (actions_.replace_all) actions_.replace_all(request());
            // Also when a test drives the dialog without showing it.
            if (IsModal()) EndModal(wxID_OK);
        });
    }
    find_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { update_controls(); });
    for (wxRadioButton* radio : {in_source_, in_braille_})
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { update_controls(); });
    update_controls();
    find_->SetFocus();
    find_->SelectAll();
}

FindReplaceDialog::Request FindReplaceDialog::request() const {
    return {find_->GetValue(), replace_ ? replace_->GetValue() : wxString(), match_case_->GetValue(),
            whole_word_->GetValue(), in_braille_->GetValue()};
}

void FindReplaceDialog::on_find_next(wxCommandEvent&) {
    if (find_->IsEmpty()) return;
    // Find hands the search to the window, which lands on the match.
    if (mode_ == Mode::Find || !actions_.find_next) {
        if (IsModal()) EndModal(wxID_OK);
        return;
    }
    show_report(actions_.find_next(request()));
}

void FindReplaceDialog::show_report(const wxString& text) {
    report_->SetLabel(text);
    Layout();
    // The focus stays on the button: a screen reader is told.
    if (!text.empty()) platform::announce(report_, text);
}

void FindReplaceDialog::update_controls() {
    const bool any = !find_->IsEmpty();
    for (wxButton* button : {find_next_, replace_button_, replace_all_})
        if (button) button->Enable(any);
    // Braille is found cell by cell: case and words do not apply.
    const bool braille = in_braille_->GetValue();
    match_case_->Enable(!braille);
    whole_word_->Enable(!braille);
}

}  // namespace kelvaro
