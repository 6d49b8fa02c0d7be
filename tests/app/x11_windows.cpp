/*
 * Counts the visible top-level windows that belong to given process ids, over one X connection
 * held for the object's lifetime. Opening the display may fail, so the object must be tested as a
 * bool before windows_of() is called. That method walks the root window's children and compares
 * each one's _NET_WM_PID with the ids.
 */
#include "tests/app/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace kelvaro::testing {

namespace {
::Display* as_display(void* p) { return static_cast<::Display*>(p); }
}  // namespace

// The error handler is global to the process and replaces Xlib's default, which ends the program.
X11Windows::X11Windows() : display_(XOpenDisplay(nullptr)) {
    // A window may go between listing and asking about it: not fatal.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
}

X11Windows::~X11Windows() {
    if (display_) XCloseDisplay(as_display(display_));
}

int X11Windows::windows_of(const std::set<long>& pids) const {
    ::Display* display = as_display(display_);
    XSync(display, False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    // True asks for an existing atom only. If no client has made the name, this is None and the
    // loop does not run.
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
    int found = 0;
    for (unsigned int i = 0; i < count && pid_atom != None; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Format 32 properties come as longs.
        if (XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data && items == 1 && pids.count(*reinterpret_cast<long*>(data)))
            ++found;
        // Freed outside the match above, since a buffer can come back for a window that did not
        // count.
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace kelvaro::testing
