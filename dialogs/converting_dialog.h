#pragma once
// "converting": shown while a long conversion runs, with how far it is and
// a Cancel button; the user cannot close it otherwise.

#include <functional>

#include <wx/dialog.h>

class wxButton;
class wxGauge;

namespace kelvaro {

class ConvertingDialog : public wxDialog {
public:
    // `on_cancel` runs when the user presses Cancel (or Escape).
    ConvertingDialog(wxWindow* parent, std::function<void()> on_cancel);
    // The job is over: the window may now be closed by the program.
    void allow_close() { closable_ = true; }
    // 0..100.
    void set_progress(int percent);
    wxGauge* gauge() const { return gauge_; }
    wxButton* cancel_button() const { return cancel_; }

private:
    void cancel();

    bool closable_ = false;
    bool cancelled_ = false;
    wxGauge* gauge_ = nullptr;
    wxButton* cancel_ = nullptr;
    std::function<void()> on_cancel_;
};

}  // namespace kelvaro
