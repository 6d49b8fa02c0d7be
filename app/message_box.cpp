/*
 * Shows modal boxes with a single OK button, blocking until dismissed; the error variant fills its
 * template, then goes through the plain one.
 */
#include "app/message_box.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "app/text_format.h"

namespace kelvaro::message_box {

void show(wxWindow* parent, const wxString& message, const wxString& caption, long icon) {
    wxMessageDialog dialog(parent, message, caption, wxOK | icon);
    dialog.ShowModal();
}

void file_error(wxWindow* parent, const wxString& message_template, const wxString& error) {
    show(parent, text_format::fill(message_template, {{"error", error}}), _("Error"), wxICON_ERROR);
}

}  // namespace kelvaro::message_box
