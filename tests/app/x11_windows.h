#pragma once
// Counting a program's windows on the test's X display (Xlib's macros stay
// out of the tests that use it).

#include <set>

namespace kelvaro::testing {

class X11Windows {
public:
    X11Windows();
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;
    // False without a display.
    explicit operator bool() const { return display_ != nullptr; }

    // The viewable top-level windows whose _NET_WM_PID is one of `pids`.
    int windows_of(const std::set<long>& pids) const;

private:
    void* display_;
};

}  // namespace kelvaro::testing
