/*
 * Shows how far a job has come and passes on the user's wish to stop it. Cancel and Escape both
 * end in cancel(), which calls the owner's callback but does not close the window. The owner
 * reports progress through set_progress(), and calls allow_close() before closing the dialog when
 * the job is over.
 */
#include "dialogs/converting_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/accessible_name.h"

namespace kelvaro {

ConvertingDialog::ConvertingDialog(wxWindow* parent, std::function<void()> on_cancel)
    : wxDialog(parent, wxID_ANY, _("Info"), wxDefaultPosition, wxDefaultSize,
               (wxDEFAULT_DIALOG_STYLE & ~wxCLOSE_BOX) | wxSTAY_ON_TOP),
      on_cancel_(std::move(on_cancel)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("converting")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 20);
    gauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(260, -1));
    sizer->Add(gauge_, 0, wxEXPAND | wxLEFT | wxRIGHT, 20);
    cancel_ = new wxButton(this, wxID_CANCEL, _("Cancel"));
    sizer->Add(cancel_, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 12);
    SetSizerAndFit(sizer);
    platform::mark_as_dialog(this);
    platform::set_accessible_name(this, _("converting"), _("A conversion is running."));
    platform::set_accessible_name(gauge_, _("Progress"));
    CentreOnParent();
    // Until allow_close(), a close that can be vetoed is refused. A forced one cannot be, and goes
    // on to the default handling.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        if (!closable_ && e.CanVeto())
            e.Veto();
        else
            e.Skip();
    });
    // Cancel (and Escape, which presses it) asks the job to stop; the
    // dialog goes when the job has ended.
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { cancel(); });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE)
            cancel();
        else
            e.Skip();
    });
    cancel_->SetFocus();
}

// Values outside the gauge's range are pulled in: 130 shows as 100. An unchanged value is not set
// again.
void ConvertingDialog::set_progress(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (gauge_->GetValue() != percent) gauge_->SetValue(percent);
}

void ConvertingDialog::cancel() {
    // The button keeps the focus: a disabled one would drop it.
    if (cancelled_) return;
    // Set before the callback, so that a second press cannot call it again.
    cancelled_ = true;
    if (on_cancel_) on_cancel_();
}

}  // namespace kelvaro
