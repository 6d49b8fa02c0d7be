/*
 * Shows a batch's problem lines in a one-column native list above an OK button. The constructor
 * does all the work: it fills the list before a row is selected, and gives Enter on a row the same
 * result as OK.
 */
#include "dialogs/file_issues_dialog.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/accessible_name.h"
#include "platform/native_list.h"

namespace kelvaro {

FileIssuesDialog::FileIssuesDialog(wxWindow* parent, const wxString& title, const wxString& message,
                                   const std::vector<std::string>& lines)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(new wxStaticText(this, wxID_ANY, message), 0, wxEXPAND | wxALL, 12);
    list_ = std::make_unique<platform::NativeList>(this, std::vector<platform::NativeList::Column>{{_("Issue"), 480}});
    std::vector<std::vector<std::string>> rows;
    rows.reserve(lines.size());
    for (const auto& line : lines) rows.push_back({line});
    list_->set_rows(rows);
    platform::set_accessible_name(list_->window(), title, message);
    list_->window()->SetMinSize(wxSize(500, 180));
    box->Add(list_->window(), 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    box->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(box);
    platform::mark_as_dialog(this);
    SetMinSize(wxSize(520, 320));
    // Enter on a row (which the list takes before the OK button) closes the
    // list: there is nothing more to do with an issue here.
    list_->on_activated = [this] {
        // EndModal() is valid only while ShowModal() is running, so outside a modal run Enter does
        // nothing.
        if (IsModal()) EndModal(wxID_OK);
    };
    // Without lines there is no row 0 to select.
    if (!lines.empty()) list_->select_row(0);
    list_->window()->SetFocus();
}

// Defined here because deleting the list needs the complete NativeList, which the header only
// forward-declares.
FileIssuesDialog::~FileIssuesDialog() = default;

}  // namespace kelvaro
