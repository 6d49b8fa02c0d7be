#include "dialogs/converting_dialog.h"
#include "platform/accessible_name.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace kelvaro {

ConvertingDialog::ConvertingDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Info"), wxDefaultPosition, wxDefaultSize,
               (wxDEFAULT_DIALOG_STYLE & ~wxCLOSE_BOX) | wxSTAY_ON_TOP) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("converting")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 20);
    SetSizerAndFit(sizer);
    platform::mark_as_dialog(this);
    // The focus lands on the dialog's own area: it says what is going on.
    platform::set_accessible_name(this, _("converting"), _("A conversion is running."));
    CentreOnParent();
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
        if (!closable_ && e.CanVeto())
            e.Veto();
        else
            e.Skip();
    });
    // Escape would end the dialog through the cancel button's handling.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
        if (e.GetKeyCode() != WXK_ESCAPE) e.Skip();
    });
}

}  // namespace kelvaro
