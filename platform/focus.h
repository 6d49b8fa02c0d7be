#pragma once

class wxWindow;

namespace kelvaro::platform {

// Whether the keyboard focus is on `control` or inside it. On GTK the
// toolkit is asked: inside a combo box the focus sits on a child widget
// that wxWidgets does not report through wxWindow::FindFocus.
bool focus_is_within(const wxWindow* control);

}  // namespace kelvaro::platform
