#pragma once
// The toolkit's own button texts (OK, Cancel, Yes, No) in the interface
// language. GTK translates its stock buttons by the system's locale, so a
// Chinese window on a system set to C or English would show English buttons.

class wxDialog;
class wxMessageDialog;
class wxWindow;

namespace kelvaro::platform {

// Every stock button under `top` gets the catalogue's label for its id.
void translate_stock_buttons(wxWindow* top);
// A message box's default labels, the same way; labels set by the caller
// stay as they are.
void translate_stock_labels(wxMessageDialog& dialog);
// Either of the above, as fits the dialog.
void translate_dialog_buttons(wxDialog* dialog);

}  // namespace kelvaro::platform
