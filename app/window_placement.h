#pragma once
// The main window's size, position and maximised state across runs: put
// back at start (window_geometry keeps the rule), stored at close.

#include <wx/event.h>
#include <wx/gdicmn.h>

class wxTopLevelWindow;

namespace kelvaro {

class WindowPlacement {
public:
    // Places `window` as the settings say, within today's displays, and
    // follows its normal (not maximised) geometry from then on.
    explicit WindowPlacement(wxTopLevelWindow* window);
    ~WindowPlacement();
    WindowPlacement(const WindowPlacement&) = delete;
    WindowPlacement& operator=(const WindowPlacement&) = delete;

    // Stores the normal geometry and whether the window is maximised.
    void save() const;

private:
    void on_size(wxSizeEvent& event);
    void on_move(wxMoveEvent& event);
    void follow();

    wxTopLevelWindow* window_;
    // The normal geometry, and the one before it: a maximised window may
    // report its new size before it reports being maximised.
    wxRect normal_;
    wxRect previous_normal_;
};

}  // namespace kelvaro
