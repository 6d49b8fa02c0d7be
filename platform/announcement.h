#pragma once
// A short text a screen reader speaks once, without the focus moving: the
// end of an export, shown in the status bar, which no screen reader reads
// by itself.

#include <wx/string.h>

class wxWindow;

namespace kelvaro::platform {

// Has a screen reader speak `text`, on behalf of `source` (the status bar).
void announce(wxWindow* source, const wxString& text);

// Names the status bar for a screen reader. On Windows it keeps the system's
// own accessible object, whose fields carry their text: a name of ours would
// stand in for all of it.
void name_status_bar(wxWindow* bar, const wxString& name);

// A status bar's text as its accessible text, changing with it: a screen
// reader's "read the status bar" command finds it there. Windows reads the
// native status bar's own text.
void show_status(wxWindow* bar, const wxString& text);

// The text last announced on behalf of `source` (tests; empty where the
// platform keeps no trace of it).
wxString last_announcement(wxWindow* source);

}  // namespace kelvaro::platform
