/*
 * Lets the user go through characters with several readings and correct one by adding a dictionary
 * entry. ReadingReviewDialog shows the rows; choosing one opens ChooseReadingDialog, whose
 * proposal goes to the caller's apply_ callback. The callback returns the new rows, which replace
 * the old ones, so the dialog stays open for the next correction. List rows and rows_ share the
 * same indices, so populate() must run whenever rows_ changes.
 */
#include "dialogs/reading_review_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "base/unicode_text.h"
#include "platform/accessible_name.h"
#include "platform/announcement.h"
#include "platform/native_list.h"

namespace kelvaro {

namespace rr = reading_review;

namespace {

wxString utf8(const std::string& s) { return wxString::FromUTF8(s); }
wxString utf8(const std::u32string& s) { return wxString::FromUTF8(text::to_utf8(s)); }

// Replaces each {key} wherever it stands in the text, so a translation may put the placeholders in
// another order.
wxString filled(wxString text, std::initializer_list<std::pair<const char*, wxString>> values) {
    for (const auto& [key, value] : values) text.Replace(wxString("{") + key + "}", value);
    return text;
}

}  // namespace

// Offers the other readings of one character and the stretches of its word that the entry may
// cover. Both choices are filled in the order of row.others and spans_, without sorting, because
// proposal() uses the selected positions as indices into them.
ChooseReadingDialog::ChooseReadingDialog(wxWindow* parent, const rr::Row& row)
    : wxDialog(parent, wxID_ANY, _("Choose Reading")), row_(row), spans_(rr::spans(row)) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(new wxStaticText(this, wxID_ANY,
                              filled(_("{character} in {word} is read {reading} in the braille now."),
                                     {{"character", utf8(std::u32string(1, row.character))},
                                      {"word", utf8(row.context)},
                                      {"reading", utf8(rr::shown(row.reading()))}})),
             0, wxALL, 8);

    // Labels first, so that a screen reader names each choice by its label.
    auto* reading_label = new wxStaticText(this, wxID_ANY, _("&Reading:"));
    reading_ = new wxChoice(this, wxID_ANY);
    for (const auto& r : row.others) reading_->Append(utf8(rr::shown(r)));
    // Preselecting the first item lets OK work at once; with an empty list there is nothing to
    // select.
    if (!row.others.empty()) reading_->SetSelection(0);
    platform::link_label(reading_label, reading_);
    box->Add(reading_label, 0, wxLEFT | wxRIGHT, 8);
    box->Add(reading_, 0, wxEXPAND | wxALL, 8);

    auto* text_label = new wxStaticText(this, wxID_ANY, _("&Text of the dictionary entry:"));
    text_ = new wxChoice(this, wxID_ANY);
    // A span is a start and an end that is not included, while substr() takes a length: span 1 to
    // 3 of "ABCD" gives substr(1, 2), which is "BC".
    for (const auto& [first, last] : spans_) text_->Append(utf8(row.context.substr(first, last - first)));
    if (!spans_.empty()) text_->SetSelection(0);
    platform::link_label(text_label, text_);
    box->Add(text_label, 0, wxLEFT | wxRIGHT, 8);
    box->Add(text_, 0, wxEXPAND | wxALL, 8);

    box->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(box);
    platform::mark_as_dialog(this);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent& e) {
            // Only a skipped event reaches the default handling that closes the dialog. Without a
            // complete choice OK does nothing, so a result of wxID_OK comes with a proposal.
            if (proposal()) e.Skip();
        },
        wxID_OK);
    reading_->SetFocus();
}

// GetSelection() returns -1 when nothing is selected, as with an empty list; that or an index past
// the end gives no proposal.
std::optional<rr::Proposal> ChooseReadingDialog::proposal() const {
    const int reading = reading_->GetSelection();
    const int span = text_->GetSelection();
    if (reading < 0 || span < 0 || static_cast<std::size_t>(reading) >= row_.others.size() ||
        static_cast<std::size_t>(span) >= spans_.size())
        return std::nullopt;
    return rr::proposal(row_, spans_[static_cast<std::size_t>(span)], row_.others[static_cast<std::size_t>(reading)]);
}

// Takes over the rows and the callback, since both are needed as long as the dialog lives. The
// handlers are bound before the list is filled, and the button's state is set once more at the
// end, so it does not depend on whether selecting a row from code raises the selection callback.
ReadingReviewDialog::ReadingReviewDialog(wxWindow* parent, std::vector<rr::Row> rows, Apply apply)
    : wxDialog(parent, wxID_ANY, _("Check Readings"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      rows_(std::move(rows)),
      apply_(std::move(apply)) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* list_label = new wxStaticText(this, wxID_ANY, _("&Characters with more than one reading:"));
    box->Add(list_label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    list_ = std::make_unique<platform::NativeList>(this, std::vector<platform::NativeList::Column>{
                                                             {_("Line"), 60},
                                                             {_("Word"), 120},
                                                             {_("Reading in the braille"), 160},
                                                             {_("Other readings"), 200},
                                                             {_("Dictionary"), 100},
                                                         });
    platform::set_accessible_name(list_->window(), _("Characters with more than one reading"));
    platform::link_label(list_label, list_->window());
    list_->window()->SetMinSize(wxSize(660, 300));
    box->Add(list_->window(), 1, wxEXPAND | wxALL, 8);
    note_ = new wxStaticText(this, wxID_ANY, wxString());
    box->Add(note_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    choose_ = new wxButton(this, wxID_ANY, _("Choose &Reading..."));
    buttons->Add(choose_, 0, wxRIGHT, 8);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cl&ose")), 0);
    box->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(box);
    platform::mark_as_dialog(this);
    SetEscapeId(wxID_CANCEL);

    list_->on_activated = [this] { choose_for_selected(); };
    list_->on_selection_changed = [this] { choose_->Enable(list_->selected_row() >= 0); };
    choose_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { choose_for_selected(); });
    populate();
    if (!rows_.empty()) list_->select_row(0);
    choose_->Enable(list_->selected_row() >= 0);
    list_->window()->SetFocus();
}

ReadingReviewDialog::~ReadingReviewDialog() = default;

// Rebuilds the table from rows_ in the same order and sets the note to the count, overwriting any
// earlier note. The cells must follow the column order given in the constructor; the last is left
// blank when no dictionary decided the reading.
void ReadingReviewDialog::populate() {
    std::vector<std::vector<std::string>> cells;
    cells.reserve(rows_.size());
    for (const auto& r : rows_)
        cells.push_back({std::to_string(r.line), text::to_utf8(r.context), rr::shown(r.reading()), rr::shown(r.others),
                         r.by_dictionary ? _("yes").utf8_string() : std::string()});
    list_->set_rows(cells);
    note_->SetLabel(
        rows_.empty() ? _("No character of this document has more than one reading in common use.")
                      : filled(_("{count} characters to check."), {{"count", wxString::Format("%zu", rows_.size())}}));
}

void ReadingReviewDialog::choose_for_selected() {
    const int selected = list_->selected_row();
    // Guards the index: -1 means that no row is selected.
    if (selected < 0 || static_cast<std::size_t>(selected) >= rows_.size()) return;
    // A reference into rows_, so it must not be used once rows_ is replaced below.
    const rr::Row& row = rows_[static_cast<std::size_t>(selected)];
    // Without another reading there would be nothing to choose from.
    if (row.others.empty()) return;
    std::optional<rr::Proposal> entry;
    {
        // The inner scope destroys this dialog before the entry is applied, so the proposal is
        // fetched while its controls still exist.
        ChooseReadingDialog dialog(this, row);
        if (dialog.ShowModal() != wxID_OK) return;
        entry = dialog.proposal();
    }
    if (!entry) return;
    auto rows = apply_(*entry);
    // No rows means that nothing was applied: the table, the selection and the note stay as they
    // were.
    if (!rows) return;
    rows_ = std::move(*rows);
    populate();
    // The new table may be shorter, so the old position is limited to the last row: with row 4
    // selected and 3 rows left, min(4, 2) selects row 2.
    if (!rows_.empty()) list_->select_row(std::min(selected, static_cast<int>(rows_.size()) - 1));
    choose_->Enable(list_->selected_row() >= 0);
    const wxString done =
        filled(_("Added {text} ({reading}) to the dictionary and converted again."),
               {{"text", utf8(entry->text)}, {"reading", utf8(rr::shown(text::to_u32(entry->reading)))}});
    // Must follow populate(), which writes the count into the same label and would wipe out this
    // message.
    note_->SetLabel(done);
    // The note changes without taking the focus, so a screen reader has to be told.
    platform::announce(this, done);
    list_->focus_selected_row();
}

}  // namespace kelvaro
