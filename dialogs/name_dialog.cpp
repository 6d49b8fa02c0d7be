/*
 * Asks for a name and refuses to close with OK until the name passes the storage rules. get_name()
 * trims the field, validate_name() turns the first broken rule into one of the caller's texts, and
 * on_ok() either shows that text or lets the dialog close. An empty message means a valid name
 * throughout. The two derived dialogs only supply texts, reserved names and the initial state.
 */
#include "dialogs/name_dialog.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/unicode_text.h"
#include "platform/accessible_name.h"
#include "storage/dictionary_manager.h"
#include "storage/name_validation.h"

namespace kelvaro {

NameDialog::NameDialog(wxWindow* parent, const wxString& title, const Texts& texts, const wxString& initial_name,
                       std::set<std::string> reserved_names, bool select_initial_text)
    : wxDialog(parent, wxID_ANY, title), texts_(texts), reserved_names_(std::move(reserved_names)) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->AddGrowableCol(1);
    auto* label = new wxStaticText(this, wxID_ANY, texts_.label);
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    name_ctrl_ = new wxTextCtrl(this, wxID_ANY, initial_name, wxDefaultPosition, wxSize(240, -1));
    grid->Add(name_ctrl_, 1, wxEXPAND);
    box->Add(grid, 0, wxEXPAND | wxALL, 12);
    box->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(box);
    platform::mark_as_dialog(this);
    platform::set_accessible_name(name_ctrl_, wxString::FromUTF8(platform::spoken_label(texts_.label.utf8_string())));
    platform::link_label(label, name_ctrl_);
    name_ctrl_->SetFocus();
    if (select_initial_text) name_ctrl_->SelectAll();
    // The button's event travels up to the dialog, where a bound handler runs before wxDialog's
    // own. That lets on_ok() hold back the closing.
    Bind(wxEVT_BUTTON, &NameDialog::on_ok, this, wxID_OK);
}

std::string NameDialog::get_name() const { return text::trim(name_ctrl_->GetValue().utf8_string()); }

wxString NameDialog::validate_name() const {
    using name_validation::NameProblem;
    switch (name_validation::find_name_problem(get_name(), reserved_names_)) {
    case NameProblem::None: return {};
    case NameProblem::Empty: return texts_.empty;
    case NameProblem::TooLong: return texts_.too_long;
    case NameProblem::InvalidCharacter: {
        // A control character cannot be seen: name it by its code.
        const auto c = name_validation::find_invalid_character(get_name());
        // A visible character, such as a slash, gets the general text, which lists the forbidden
        // ones.
        if (!c || !name_validation::is_refused_control(*c)) return texts_.invalid_character;
        wxString message = texts_.control_character;
        // Hexadecimal, padded to four digits: code 1 is shown as U+0001.
        message.Replace("{character}", wxString::Format("U+%04X", static_cast<unsigned>(*c)));
        return message;
    }
    // Both sides are case-folded, so with "default" reserved, typing "DEFAULT" gives a message
    // that names "default".
    case NameProblem::Reserved: {
        // The name as stored, not as typed.
        const std::string folded = text::case_fold(get_name());
        wxString message = texts_.reserved;
        for (const auto& r : reserved_names_)
            if (text::case_fold(r) == folded) message.Replace("{name}", wxString::FromUTF8(r));
        return message;
    }
    }
    return {};
}

void NameDialog::on_ok(wxCommandEvent& event) {
    const wxString problem = validate_name();
    // Returning without event.Skip() keeps the dialog open, with the focus back in the field for a
    // correction.
    if (!problem.empty()) {
        wxMessageBox(problem, _("Info"), wxOK | wxICON_INFORMATION, this);
        name_ctrl_->SetFocus();
        return;
    }
    // Puts the trimmed name in the field, so that it shows what get_name() returns: "  notes "
    // becomes "notes". Unlike SetValue(), ChangeValue() sends no text event.
    name_ctrl_->ChangeValue(wxString::FromUTF8(get_name()));
    event.Skip();  // the default handling closes with OK
}

// The texts are matched to the fields of Texts by position, so their order must follow the struct.
// The empty fifth one is the reserved-name message, which is not needed because the set of
// reserved names is empty too.
DocumentNameDialog::DocumentNameDialog(wxWindow* parent, const wxString& title, const wxString& initial_name)
    : NameDialog(parent, title,
                 {_("Document &Name"),
                  _("Please enter the document name."),
                  _("Document name must be 1 to 16 characters."),
                  _("Document name cannot contain \".\", \"/\", or \"\\\"."),
                  {},
                  _("Document name cannot contain the control character {character}.")},
                 initial_name, {}, true) {}

// The field starts empty, so there is no text to select. The reserved name comes from the
// dictionary manager's own constant, which keeps the check in step with it.
DictionaryNameDialog::DictionaryNameDialog(wxWindow* parent)
    : NameDialog(
          parent, _("Add Dictionary"),
          {_("Dictionary &Name"), _("Please enter the dictionary name."),
           _("Dictionary name must be 1 to 16 characters."),
           _("Dictionary name cannot contain \".\", \"/\", or \"\\\"."), _("Dictionary name \"{name}\" is reserved."),
           _("Dictionary name cannot contain the control character {character}.")},
          {}, {dictionary_manager::DEFAULT_DICTIONARY_NAME}, false) {}

}  // namespace kelvaro
