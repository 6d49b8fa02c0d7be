/*
 * Puts a window back at its stored rectangle, fitted to the displays present now, then follows its
 * un-maximised rectangle so that save() can store it. The constructor hands the stored numbers and
 * the work areas to window_geometry::place; afterwards size and move events both end in follow(),
 * which keeps the last two normal rectangles for save() to choose from. The window must outlive
 * this object, because the destructor unbinds its handlers from it.
 */
#include "app/window_placement.h"

#include <vector>

#include <wx/display.h>
#include <wx/toplevel.h>

#include "app/window_geometry.h"
#include "storage/config.h"

namespace kelvaro {

namespace {

window_geometry::Rect to_rect(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }

std::vector<window_geometry::Rect> work_areas() {
    std::vector<window_geometry::Rect> areas;
    const unsigned count = wxDisplay::GetCount();
    for (unsigned i = 0; i < count; ++i) {
        const wxDisplay display(i);
        const auto area = to_rect(display.GetClientArea());
        // place() falls back to the first usable area when the stored rectangle overlaps none, so
        // the primary has to lead the list.
        if (display.IsPrimary())
            areas.insert(areas.begin(), area);
        else
            areas.push_back(area);
    }
    return areas;
}

}  // namespace

WindowPlacement::WindowPlacement(wxTopLevelWindow* window) : window_(window) {
    if (const auto stored = config::get_window_geometry()) {
        const wxSize minimum = window_->GetMinSize();
        const auto placed = window_geometry::place({stored->x, stored->y, stored->width, stored->height}, work_areas(),
                                                   {minimum.x, minimum.y});
        if (placed) {
            window_->SetSize(placed->x, placed->y, placed->width, placed->height);
            // Maximising comes after SetSize so that the window has the placed rectangle to return
            // to.
            if (stored->maximized) window_->Maximize();
        }
    }
    normal_ = previous_normal_ = window_->GetRect();
    window_->Bind(wxEVT_SIZE, &WindowPlacement::on_size, this);
    window_->Bind(wxEVT_MOVE, &WindowPlacement::on_move, this);
}

WindowPlacement::~WindowPlacement() {
    window_->Unbind(wxEVT_SIZE, &WindowPlacement::on_size, this);
    window_->Unbind(wxEVT_MOVE, &WindowPlacement::on_move, this);
}

void WindowPlacement::on_size(wxSizeEvent& event) {
    event.Skip();
    follow();
}

void WindowPlacement::on_move(wxMoveEvent& event) {
    event.Skip();
    follow();
}

void WindowPlacement::follow() {
    if (window_->IsMaximized() || window_->IsIconized() || window_->IsFullScreen()) return;
    const wxRect now = window_->GetRect();
    // One change can raise both a size and a move event; pushing the same rectangle twice would
    // lose the older one.
    if (now == normal_) return;
    previous_normal_ = normal_;
    normal_ = now;
}

void WindowPlacement::save() const {
    const bool maximized = window_->IsMaximized();
    wxRect normal = normal_;
    // If an 800x600 window reports 1920x1040 before IsMaximized() turns true, follow() has taken
    // 1920x1040 as normal; the equal sizes reveal this and 800x600 is stored.
    if (maximized && normal_.GetSize() == window_->GetSize())
        normal = previous_normal_;
    else if (!maximized && !window_->IsIconized())  // a minimised window has no place of its own
        normal = window_->GetRect();
    config::set_window_geometry({normal.x, normal.y, normal.width, normal.height, maximized});
}

}  // namespace kelvaro
