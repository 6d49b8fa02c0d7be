#pragma once
// The window's message boxes: a message with its caption and icon, and a
// file operation's failure filled into its template.

#include <wx/string.h>

class wxWindow;

namespace kelvaro::message_box {

void show(wxWindow* parent, const wxString& message, const wxString& caption, long icon);
// `message_template` holds "{error}", replaced by `error`; shown as an error.
void file_error(wxWindow* parent, const wxString& message_template, const wxString& error);

}  // namespace kelvaro::message_box
