#pragma once
// Asking for the name of a document or a dictionary. The name is checked
// before the dialog closes with OK, with the rules the storage layer
// enforces, so that a name that leaves the dialog is valid; whether it is
// already taken is the caller's business.

#include <set>
#include <string>

#include <wx/dialog.h>

class wxTextCtrl;

namespace kelvaro {

class NameDialog : public wxDialog {
public:
    // The translated texts that tell the two kinds of name apart.
    struct Texts {
        wxString label;
        wxString empty;
        wxString too_long;
        wxString invalid_character;
        wxString reserved;           // "{name}" is filled with the reserved name
        wxString control_character;  // "{character}" is filled with its code, U+0001
    };

    NameDialog(wxWindow* parent, const wxString& title, const Texts& texts, const wxString& initial_name,
               std::set<std::string> reserved_names, bool select_initial_text);

    // The field's text trimmed of white space at both ends.
    std::string get_name() const;
    // The message of the first rule the name breaks, or an empty text.
    wxString validate_name() const;
    wxTextCtrl* name_ctrl() const { return name_ctrl_; }

private:
    void on_ok(wxCommandEvent& event);

    Texts texts_;
    std::set<std::string> reserved_names_;
    wxTextCtrl* name_ctrl_ = nullptr;
};

// "Add Document" or "Rename Document"; no reserved names.
class DocumentNameDialog : public NameDialog {
public:
    DocumentNameDialog(wxWindow* parent, const wxString& title, const wxString& initial_name = {});
    std::string get_document_name() const { return get_name(); }
};

// "Add Dictionary" (rename sets its own title); "default" is reserved.
class DictionaryNameDialog : public NameDialog {
public:
    explicit DictionaryNameDialog(wxWindow* parent);
    std::string get_dictionary_name() const { return get_name(); }
};

}  // namespace kelvaro
