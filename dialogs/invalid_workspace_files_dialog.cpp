/*
 * Lists the workspace packages that could not be loaded, and records whether the user wants the
 * invalid ones deleted. Buttons, Enter in the list and closing the window all end in answer(),
 * which stores the choice and closes a modal dialog. No file is touched here: the caller reads
 * should_delete_invalid_files() afterwards. The choice starts as keep, so deletion needs a press
 * of the Delete button.
 */
#include "dialogs/invalid_workspace_files_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "base/file_io.h"
#include "platform/accessible_name.h"
#include "platform/native_list.h"

namespace kelvaro {

namespace {

using document_workspace::InvalidKind;

// The text for IllFormed speaks of deletion, so it has to stay in step with removable(), which
// decides whether the Delete button exists.
wxString kind_label(InvalidKind kind) {
    switch (kind) {
    case InvalidKind::IllFormed: return _("Not a valid document package; can be deleted");
    case InvalidKind::Unreadable: return _("Cannot be read at the moment; kept");
    case InvalidKind::TooLarge: return _("Larger than a document package may be; kept");
    case InvalidKind::RefusedName: return _("The file name is not a valid document name; kept");
    }
    // Reached only by a value outside the enumerators; the reason cell is then empty.
    return {};
}

}  // namespace

InvalidWorkspaceFilesDialog::InvalidWorkspaceFilesDialog(wxWindow* parent,
                                                         const std::vector<document_workspace::InvalidPackage>& files)
    : wxDialog(parent, wxID_ANY, _("Invalid Workspace Files"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    // Decides both the message and the Delete button, so the question is never asked without a
    // button to answer it. For an empty list any_of() is false: no button.
    const bool any_removable = std::any_of(files.begin(), files.end(), [](const auto& f) { return f.removable(); });
    const wxString message =
        any_removable ? _("The following workspace files are invalid. Do you want to delete them or keep them? "
                          "Only the files that are not valid document packages are deleted; the others may load "
                          "later and are kept.")
                      : _("The following workspace files could not be read. They may load later and are kept.");
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(new wxStaticText(this, wxID_ANY, message), 0, wxEXPAND | wxALL, 12);
    list_ = std::make_unique<platform::NativeList>(
        this, std::vector<platform::NativeList::Column>{{_("File"), 160}, {_("Reason"), 260}, {_("Details"), 360}});
    std::vector<std::vector<std::string>> rows;
    rows.reserve(files.size());
    // The cells follow the column order File, Reason, Details. Only the file name is shown, not
    // its folder.
    for (const auto& f : files)
        rows.push_back({file_io::path_to_utf8(f.path.filename()), kind_label(f.kind).utf8_string(), f.reason});
    list_->set_rows(rows);
    platform::set_accessible_name(list_->window(), _("Invalid workspace files"));
    list_->window()->SetMinSize(wxSize(600, 180));
    box->Add(list_->window(), 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (any_removable) {
        auto* remove = new wxButton(this, wxID_ANY, _("Delete Invalid Files"));
        row->Add(remove, 0, wxRIGHT, 8);
        remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { answer(true); });
    }
    auto* keep = new wxButton(this, wxID_ANY, _("Keep Invalid Files"));
    row->Add(keep, 0);
    box->Add(row, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(box);
    platform::mark_as_dialog(this);
    // Keeping is the safe answer: Enter and Escape give it.
    keep->SetDefault();
    // Keep was created with wxID_ANY, so its id is generated and must be named here; by default
    // wxWidgets looks for a Cancel button, and this dialog has none.
    SetEscapeId(keep->GetId());
    SetAffirmativeId(keep->GetId());
    if (!files.empty()) list_->select_row(0);
    list_->window()->SetFocus();
    SetMinSize(wxSize(640, 300));
    // The event is not skipped, so the default handling does not close the dialog with Keep's
    // generated id; answer() ends it with wxID_CANCEL.
    keep->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { answer(false); });
    // Enter in the list activates a row there instead of reaching the
    // default button: it keeps, too.
    list_->on_activated = [this] { answer(false); };
    // Escape closes through the escape id: the same answer as Keep.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { answer(false); });
}

// Defined where NativeList is complete, as the unique_ptr needs for deleting it.
InvalidWorkspaceFilesDialog::~InvalidWorkspaceFilesDialog() = default;

// The choice is stored before the modal loop ends, so it is ready when ShowModal() returns.
// Outside a modal run only the choice is stored and the window stays open.
void InvalidWorkspaceFilesDialog::answer(bool remove) {
    delete_ = remove;
    if (IsModal()) EndModal(remove ? wxID_OK : wxID_CANCEL);
}

}  // namespace kelvaro
