#pragma once
// The workspace packages that could not be read at start-up: delete or keep.

#include <filesystem>
#include <vector>

#include <wx/dialog.h>

class wxListBox;

namespace kelvaro {

class InvalidWorkspaceFilesDialog : public wxDialog {
public:
    InvalidWorkspaceFilesDialog(wxWindow* parent, const std::vector<std::filesystem::path>& paths);
    bool should_delete_invalid_files() const { return delete_; }
    // The two buttons: delete (true) or keep (false), then close.
    void answer(bool remove);

    wxListBox* list_box = nullptr;

private:
    bool delete_ = false;
};

}  // namespace kelvaro
