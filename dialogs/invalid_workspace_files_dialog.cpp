#include "dialogs/invalid_workspace_files_dialog.h"
#include "base/file_io.h"
#include "platform/accessible_name.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace kelvaro {

InvalidWorkspaceFilesDialog::InvalidWorkspaceFilesDialog(wxWindow* parent,
                                                         const std::vector<std::filesystem::path>& paths)
    : wxDialog(parent, wxID_ANY, _("Invalid Workspace Files"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(new wxStaticText(this, wxID_ANY,
                              _("The following workspace files are invalid. Do you want to delete them or keep them?")),
             0, wxEXPAND | wxALL, 12);
    wxArrayString names;
    for (const auto& p : paths) names.Add(wxString::FromUTF8(file_io::path_to_utf8(p.filename())));
    list_box = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, names);
    box->Add(list_box, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* remove = new wxButton(this, wxID_ANY, _("Delete Invalid Files"));
    auto* keep = new wxButton(this, wxID_ANY, _("Keep Invalid Files"));
    row->Add(remove, 0, wxRIGHT, 8);
    row->Add(keep, 0);
    box->Add(row, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(box);
    platform::mark_as_dialog(this);
    platform::set_accessible_name(list_box, _("Invalid workspace files"));
    // Keeping is the safe answer: Enter and Escape give it.
    keep->SetDefault();
    SetEscapeId(keep->GetId());
    SetAffirmativeId(keep->GetId());
    list_box->SetFocus();
    SetMinSize(wxSize(420, 280));
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { answer(true); });
    keep->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { answer(false); });
    // Escape closes through the escape id: the same answer as Keep.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { answer(false); });
}

void InvalidWorkspaceFilesDialog::answer(bool remove) {
    delete_ = remove;
    if (IsModal()) EndModal(remove ? wxID_OK : wxID_CANCEL);
}

}  // namespace kelvaro
