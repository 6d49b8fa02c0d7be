#pragma once
// Names and descriptions that a screen reader announces for a control.
// Windows: a wxAccessible object; GTK (where wxAccessible does not exist):
// ATK on the widget that takes the focus.

#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

class wxWindow;

namespace kelvaro::platform {

void set_accessible_name(wxWindow* control, const wxString& name, const wxString& description = wxString());

// The label's mnemonic moves the focus to `control`, and a screen reader
// reads the control as labelled by it.
void link_label(wxWindow* label, wxWindow* control);

// Message boxes announced by their title (GTK names them after their type,
// in English). Installed once for the process.
void name_message_boxes_by_title();

// The words of a control's label as a screen reader should say them: no
// mnemonic marker ("頁碼(&N)" -> "頁碼", "&Open" -> "Open"), no decorative
// glyph ("Actions ▼" -> "Actions").
std::string spoken_label(const std::string& label);
// Names every button, check box and radio button under `top` by its
// label's words, keeping any description.
void name_by_labels(wxWindow* top);
// The same for every modal dialog as it opens, which also opens on its
// first field or choice rather than on a button. Installed once for the
// process.
void name_dialogs_by_labels();

// A dialog announced as one ("dialog", not "frame").
void mark_as_dialog(wxWindow* dialog);

// What a screen reader would read (tests).
wxString get_accessible_name(wxWindow* control);
wxString get_accessible_description(wxWindow* control);
// The names of the cells a screen reader finds in a list, row by row.
std::vector<std::string> get_accessible_cells(wxWindow* control);

}  // namespace kelvaro::platform
