/*
 * Looks for the focus up the wxWidgets parent chain first and then, on GTK, among the native
 * widgets of the control's top-level window.
 */
#include "platform/focus.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace kelvaro::platform {

bool focus_is_within(const wxWindow* control) {
    if (!control) return false;
    for (const wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == control) return true;
#ifdef __WXGTK__
    const wxWindow* top = wxGetTopLevelParent(const_cast<wxWindow*>(control));
    if (!top || !top->GetHandle() || !GTK_IS_WINDOW(top->GetHandle())) return false;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top->GetHandle()));
    GtkWidget* widget = control->GetHandle();
    // gtk_widget_is_ancestor does not count a widget as inside itself, hence the separate equality
    // test.
    return focus && widget && (focus == widget || gtk_widget_is_ancestor(focus, widget));
#else
    return false;
#endif
}

}  // namespace kelvaro::platform
