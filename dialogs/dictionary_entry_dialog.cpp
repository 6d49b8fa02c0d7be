/*
 * Asks for one dictionary entry: source text, braille and type. The constructor fills the controls
 * from an existing entry or leaves them blank for a new one. On OK, on_ok() checks what
 * get_entry() reads from the controls and lets the dialog close only when no problem is found. The
 * caller then calls get_entry() itself, so the dialog stores nothing and never touches the
 * dictionary.
 */
#include "dialogs/dictionary_entry_dialog.h"

#include <functional>

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/unicode_text.h"
#include "platform/accessible_name.h"
#include "translation/zhuyin.h"

namespace kelvaro {

namespace de = dictionary_entries;

namespace {

// The label shown for each type key, in option order.
const char* const TYPE_LABELS[] = {wxTRANSLATE("General"), wxTRANSLATE("Bopomofo"), wxTRANSLATE("Unicode Braille")};

}  // namespace

DictionaryEntryDialog::DictionaryEntryDialog(wxWindow* parent, const std::optional<de::DictionaryEntry>& entry)
    : wxDialog(parent, wxID_ANY, entry ? _("Edit Dictionary Entry") : _("Add Dictionary Entry")) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    grid->AddGrowableCol(1);
    // Each label before its control, so that the tab order follows the rows.
    auto add_row = [&](const wxString& label, const std::function<wxWindow*()>& make) {
        // The control is made by a callback, not passed in ready-made, because an argument would
        // be created before this label and upset the order.
        auto* label_ctrl = new wxStaticText(this, wxID_ANY, label);
        wxWindow* control = make();
        grid->Add(label_ctrl, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
        platform::set_accessible_name(control, wxString::FromUTF8(platform::spoken_label(label.utf8_string())));
        platform::link_label(label_ctrl, control);
    };
    add_row(_("Source &Text"), [&] {
        return identifier_ctrl_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(260, -1));
    });
    add_row(_("&Braille"), [&] { return braille_ctrl_ = new wxTextCtrl(this, wxID_ANY); });
    add_row(_("T&ype"), [&] {
        wxArrayString labels;
        // The labels are only marked for translation in the table; the lookup happens here, when
        // the dialog is built.
        for (const char* label : TYPE_LABELS) labels.Add(wxGetTranslation(label));
        return type_choice_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, labels);
    });
    box->Add(grid, 0, wxEXPAND | wxALL, 12);
    box->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(box);
    platform::mark_as_dialog(this);

    // The choice's positions stand for positions in ENTRY_TYPES, so TYPE_LABELS must keep the same
    // order and length. A new entry, or a type not found there, starts on the first choice.
    int type_index = 0;
    if (entry) {
        identifier_ctrl_->SetValue(wxString::FromUTF8(entry->text));
        braille_ctrl_->SetValue(wxString::FromUTF8(entry->braille));
        for (std::size_t i = 0; i < de::ENTRY_TYPES.size(); ++i)
            if (de::ENTRY_TYPES[i] == entry->entry_type) type_index = static_cast<int>(i);
    }
    type_choice_->SetSelection(type_index);
    identifier_ctrl_->SetFocus();
    Bind(wxEVT_BUTTON, &DictionaryEntryDialog::on_ok, this, wxID_OK);
}

std::string DictionaryEntryDialog::get_entry_type() const {
    const int i = type_choice_->GetSelection();
    // GetSelection() gives a negative number when nothing is chosen, which must not be used as an
    // index.
    if (i < 0 || i >= static_cast<int>(de::ENTRY_TYPES.size())) return de::GENERAL;
    return de::ENTRY_TYPES[static_cast<std::size_t>(i)];
}

// The type is passed along because the trimming depends on it, so the same text may come back
// differently after the type is changed.
std::string DictionaryEntryDialog::get_braille() const {
    return de::trim_value(braille_ctrl_->GetValue().utf8_string(), get_entry_type());
}

de::DictionaryEntry DictionaryEntryDialog::get_entry() const {
    return {text::trim(identifier_ctrl_->GetValue().utf8_string()), get_braille(), get_entry_type()};
}

wxString DictionaryEntryDialog::validate_entry() const {
    // Uses the same check on the same values as on_ok(), so the message fits the problem that
    // on_ok() found.
    switch (de::check_entry(get_entry(), zhuyin::is_valid_reading)) {
    case de::EntryProblem::None:
    case de::EntryProblem::DuplicateSource:  // the editor's to check, against the other entries
        return {};
    case de::EntryProblem::EmptySource: return _("Please enter the source text.");
    case de::EntryProblem::InvalidReading: return _("Please enter a valid Bopomofo sequence.");
    case de::EntryProblem::NotBraille: return _("Please enter a valid Unicode Braille sequence.");
    }
    return {};
}

// The focus goes to the field to be mended: the source text when it is empty, otherwise the
// braille, which also holds a Bopomofo reading.
void DictionaryEntryDialog::on_ok(wxCommandEvent& event) {
    const auto problem = de::check_entry(get_entry(), zhuyin::is_valid_reading);
    if (problem != de::EntryProblem::None) {
        wxMessageBox(validate_entry(), _("Info"), wxOK | wxICON_INFORMATION, this);
        (problem == de::EntryProblem::EmptySource ? identifier_ctrl_ : braille_ctrl_)->SetFocus();
        return;
    }
    // Lets the dialog's own handler close it with wxID_OK; returning earlier without this keeps it
    // open.
    event.Skip();
}

}  // namespace kelvaro
