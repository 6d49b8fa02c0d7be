#pragma once
// "converting": shown while a long conversion runs; the user cannot close it.

#include <wx/dialog.h>

namespace kelvaro {

class ConvertingDialog : public wxDialog {
public:
    explicit ConvertingDialog(wxWindow* parent);
    // The job is over: the window may now be closed by the program.
    void allow_close() { closable_ = true; }

private:
    bool closable_ = false;
};

}  // namespace kelvaro
