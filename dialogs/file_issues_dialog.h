#pragma once
// The files a batch import or export skipped or handled with a problem, one
// line each, in a list a screen reader can read.

#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>

namespace kelvaro {

namespace platform {
class NativeList;
}

class FileIssuesDialog : public wxDialog {
public:
    FileIssuesDialog(wxWindow* parent, const wxString& title, const wxString& message,
                     const std::vector<std::string>& lines);
    ~FileIssuesDialog() override;

    const platform::NativeList& issue_list() const { return *list_; }

private:
    std::unique_ptr<platform::NativeList> list_;
};

}  // namespace kelvaro
