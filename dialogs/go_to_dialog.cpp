/*
 * Asks for a place in the braille result or in the source text, and hands the raw answer back
 * through request(). The constructor builds two radio buttons and two number fields, and
 * update_controls() keeps the page field enabled only when a page means something. Nothing is
 * checked against the real number of pages or lines.
 */
#include "dialogs/go_to_dialog.h"

#include <climits>

#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "platform/accessible_name.h"

namespace kelvaro {

namespace {

// The label is created before its field so that its mnemonic reaches the field. The range starts
// at 1, so neither a page nor a line can be given as 0.
wxSpinCtrl* labelled_spin(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label, int value, int max) {
    auto* text = new wxStaticText(parent, wxID_ANY, label);
    grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    auto* spin = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                                max, value);
    grid->Add(spin, 0);
    platform::set_accessible_name(spin, wxString::FromUTF8(platform::spoken_label(label.utf8_string())));
    platform::link_label(text, spin);
    return spin;
}

}  // namespace

GoToDialog::GoToDialog(wxWindow* parent, const Request& initial, int pages)
    : wxDialog(parent, wxID_ANY, _("Go To")), pages_(pages) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    in_braille_ = new wxRadioButton(this, wxID_ANY, pages_ > 0 ? _("&Braille page and line") : _("&Braille line"),
                                    wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    // Without wxRB_GROUP this button joins the group begun by the one before it, so choosing one
    // clears the other.
    in_source_ = new wxRadioButton(this, wxID_ANY, _("&Source text line"));
    (initial.in_braille ? in_braille_ : in_source_)->SetValue(true);
    box->Add(in_braille_, 0, wxLEFT | wxRIGHT | wxTOP, 12);
    box->Add(in_source_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);

    auto* grid = new wxFlexGridSizer(2, 8, 8);
    // No maximum to hit silently: a place past the end is said in words.
    page_ = labelled_spin(this, grid, _("&Page:"), initial.page, INT_MAX / 2);
    line_ = labelled_spin(this, grid, _("&Line:"), initial.line, INT_MAX / 2);
    box->Add(grid, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    box->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(box);
    platform::mark_as_dialog(this);

    for (wxRadioButton* radio : {in_braille_, in_source_})
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { update_controls(); });
    // SetValue() on a radio button sends no event, so the first state is set by hand. It must come
    // before the focus is placed: with 0 pages the page field is disabled and the line field takes
    // the focus.
    update_controls();
    (page_->IsEnabled() ? page_ : line_)->SetFocus();
}

// The page is filled in even when its field is disabled, so it counts only for a braille place in
// a result with pages.
GoToDialog::Request GoToDialog::request() const {
    return {in_braille_->GetValue(), page_->GetValue(), line_->GetValue()};
}

void GoToDialog::update_controls() { page_->Enable(in_braille_->GetValue() && pages_ > 0); }

}  // namespace kelvaro
