#pragma once
// One dictionary entry: source text, braille value and type, checked
// before the dialog closes with OK.

#include <optional>
#include <string>

#include <wx/dialog.h>

#include "storage/dictionary_entries.h"

class wxChoice;
class wxTextCtrl;

namespace kelvaro {

class DictionaryEntryDialog : public wxDialog {
public:
    // With an entry: "Edit Dictionary Entry", filled from it; else "Add
    // Dictionary Entry".
    DictionaryEntryDialog(wxWindow* parent, const std::optional<dictionary_entries::DictionaryEntry>& entry = {});

    std::string get_braille() const;
    std::string get_entry_type() const;
    dictionary_entries::DictionaryEntry get_entry() const;
    // The message of the first failing check, or an empty text.
    wxString validate_entry() const;

    wxTextCtrl* identifier_ctrl() const { return identifier_ctrl_; }
    wxTextCtrl* braille_ctrl() const { return braille_ctrl_; }
    wxChoice* type_choice() const { return type_choice_; }

private:
    void on_ok(wxCommandEvent& event);

    wxTextCtrl* identifier_ctrl_ = nullptr;
    wxTextCtrl* braille_ctrl_ = nullptr;
    wxChoice* type_choice_ = nullptr;
};

}  // namespace kelvaro
