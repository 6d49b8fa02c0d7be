#include "platform/stock_labels.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/stockitem.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace kelvaro::platform {

namespace {

// A label the toolkit would hand to GTK to translate ("gtk-ok").
bool is_gtk_stock(const wxString& label) { return label.StartsWith("gtk-"); }

// A label from one toolkit's mnemonic marker to the other's: wx writes
// "Convert &first", GTK keeps "Convert _first". A doubled marker is a
// literal one.
wxString swap_markers(const wxString& label, wxUniChar from, wxUniChar to) {
    wxString out;
    for (auto it = label.begin(); it != label.end(); ++it) {
        if (*it == to) {
            out << to << to;
        } else if (*it == from && it + 1 != label.end()) {
            ++it;
            if (*it == from)
                out << from;
            else
                out << to << *it;
        } else {
            out << *it;
        }
    }
    return out;
}

wxString ours_or(const wxString& label, int id) {
    return is_gtk_stock(label) ? wxGetStockLabel(id) : swap_markers(label, '_', '&');
}

}  // namespace

void translate_stock_buttons(wxWindow* top) {
#ifdef __WXGTK__
    if (!top) return;
    for (wxWindow* child : top->GetChildren()) {
        if (auto* button = dynamic_cast<wxButton*>(child); button && wxIsStockID(button->GetId())) {
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            GtkWidget* widget = button->GetHandle();
            // Not through SetLabel: wx turns its own stock label back into
            // GTK's stock item.
            if (widget && GTK_IS_BUTTON(widget) && gtk_button_get_use_stock(GTK_BUTTON(widget))) {
                gtk_button_set_use_stock(GTK_BUTTON(widget), FALSE);
                gtk_button_set_use_underline(GTK_BUTTON(widget), TRUE);
                gtk_button_set_label(GTK_BUTTON(widget),
                                     swap_markers(wxGetStockLabel(button->GetId()), '&', '_').utf8_str());
            }
            G_GNUC_END_IGNORE_DEPRECATIONS
        }
        translate_stock_buttons(child);
    }
#else
    (void)top;  // Windows labels them itself, from wx's catalogue
#endif
}

void translate_stock_labels(wxMessageDialog& dialog) {
    if (!is_gtk_stock(dialog.GetYesLabel()) && !is_gtk_stock(dialog.GetNoLabel()) &&
        !is_gtk_stock(dialog.GetCancelLabel()) && !is_gtk_stock(dialog.GetOKLabel()) &&
        !is_gtk_stock(dialog.GetHelpLabel()))
        return;
    const wxString yes = ours_or(dialog.GetYesLabel(), wxID_YES);
    const wxString no = ours_or(dialog.GetNoLabel(), wxID_NO);
    const wxString cancel = ours_or(dialog.GetCancelLabel(), wxID_CANCEL);
    const wxString ok = ours_or(dialog.GetOKLabel(), wxID_OK);
    const wxString help = ours_or(dialog.GetHelpLabel(), wxID_HELP);
    dialog.SetYesNoCancelLabels(yes, no, cancel);
    dialog.SetOKLabel(ok);
    dialog.SetHelpLabel(help);
}

void translate_dialog_buttons(wxDialog* dialog) {
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
        translate_stock_labels(*box);
    else
        translate_stock_buttons(dialog);
}

}  // namespace kelvaro::platform
