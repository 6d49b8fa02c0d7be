#pragma once
// The workspace packages that could not be read at start-up, each with its
// reason: delete the ill-formed ones or keep them all.

#include <memory>
#include <vector>

#include <wx/dialog.h>

#include "storage/document_workspace.h"

namespace kelvaro {

namespace platform {
class NativeList;
}

class InvalidWorkspaceFilesDialog : public wxDialog {
public:
    InvalidWorkspaceFilesDialog(wxWindow* parent, const std::vector<document_workspace::InvalidPackage>& files);
    ~InvalidWorkspaceFilesDialog() override;

    bool should_delete_invalid_files() const { return delete_; }
    // The two buttons: delete (true) or keep (false), then close. Only the
    // removable files are ever deleted; without any, there is no Delete.
    void answer(bool remove);

    const platform::NativeList& file_list() const { return *list_; }

private:
    std::unique_ptr<platform::NativeList> list_;
    bool delete_ = false;
};

}  // namespace kelvaro
