/*
 * Edits a dictionary in memory and writes it back on OK. The constructor loads the file; add, edit
 * and delete change dictionary_.entries and then go through entries_changed(), which checks the
 * entries again and refills the list. Rows are built in the order of the entries, so a row number
 * doubles as an index into them, and any change to one must be followed by a refill of the other.
 * save() decides whether the dialog may close.
 */
#include "dialogs/dictionary_editor_dialog.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "dialogs/dictionary_entry_dialog.h"
#include "platform/accessible_name.h"
#include "platform/native_list.h"
#include "translation/zhuyin.h"

namespace kelvaro {

namespace de = dictionary_entries;

namespace {

wxString utf8(const std::string& s) { return wxString::FromUTF8(s); }

// A type outside the three known ones is shown as it is stored, so the row still tells the user
// what the file holds.
wxString type_label(const std::string& type) {
    if (type == de::GENERAL) return _("General");
    if (type == de::BOPOMOFO) return _("Bopomofo");
    if (type == de::BRAILLE) return _("Unicode Braille");
    return utf8(type);
}

wxString problem_text(de::EntryProblem problem) {
    switch (problem) {
    case de::EntryProblem::None: break;
    case de::EntryProblem::EmptySource: return _("no source text");
    case de::EntryProblem::InvalidReading: return _("not a valid Bopomofo reading");
    case de::EntryProblem::NotBraille: return _("not Unicode braille");
    case de::EntryProblem::DuplicateSource: return _("an earlier entry has the same source text");
    }
    return {};
}

// The type, and for an entry the conversion leaves out, why: in the row's
// own text, so that a screen reader says it with the row.
wxString type_cell(const de::DictionaryEntry& entry) {
    if (entry.applied()) return type_label(entry.entry_type);
    // The sentence is translated whole, with named places for the parts, so that a translation can
    // put them in another order.
    wxString cell = _("{type} (not applied: {reason})");
    cell.Replace("{type}", type_label(entry.entry_type));
    cell.Replace("{reason}", problem_text(entry.problem));
    return cell;
}

}  // namespace

DictionaryEditorDialog::DictionaryEditorDialog(wxWindow* parent, std::filesystem::path dictionary_path)
    : wxDialog(parent, wxID_ANY, _("Custom Dictionary Manager"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      dictionary_path_(std::move(dictionary_path)) {
    // A failed load must not keep the editor from opening. The message is kept in load_error_,
    // where save() looks for it before it overwrites anything.
    try {
        dictionary_ = de::load_dictionary(dictionary_path_, zhuyin::is_valid_reading);
    } catch (const std::exception& e) {
        load_error_ = e.what();
    }

    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* list_label = new wxStaticText(this, wxID_ANY, _("Dictionary en&tries"));
    box->Add(list_label, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    list_ = std::make_unique<platform::NativeList>(
        this,
        std::vector<platform::NativeList::Column>{{_("Source Text"), 200}, {_("Braille"), 230}, {_("Type"), 120}});
    platform::set_accessible_name(list_->window(), _("Dictionary entries"));
    platform::link_label(list_label, list_->window());
    // Room for the three columns from the first layout on: a smaller first
    // allocation made GTK's scrollbars complain.
    list_->window()->SetMinSize(wxSize(560, 240));
    box->Add(list_->window(), 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    add_button_ = new wxButton(this, wxID_ANY, _("&Add"));
    edit_button_ = new wxButton(this, wxID_ANY, _("&Edit"));
    remove_button_ = new wxButton(this, wxID_ANY, _("&Delete"));
    buttons->Add(add_button_, 0, wxRIGHT, 8);
    buttons->Add(edit_button_, 0, wxRIGHT, 8);
    buttons->Add(remove_button_, 0);
    box->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    box->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(box);
    platform::mark_as_dialog(this);
    SetMinSize(wxSize(560, 440));

    // The handlers are attached once the list and the buttons exist, since they use both.
    // Activating a row does the same as the Edit button.
    list_->on_selection_changed = [this] { update_button_states(); };
    list_->on_activated = [this] { edit_selected(); };
    add_button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { add_entry(); });
    edit_button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { edit_selected(); });
    remove_button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { remove_selected(); });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent& e) {
            // Skip() passes OK on to the dialog's own handler, which closes it. When save() fails
            // the event ends here, and the dialog stays open with the edits intact.
            if (save()) e.Skip();
        },
        wxID_OK);
    populate_list();
    update_button_states();
    list_->window()->SetFocus();
}

DictionaryEditorDialog::~DictionaryEditorDialog() = default;

void DictionaryEditorDialog::entries_changed() {
    de::check_entries(dictionary_.entries, zhuyin::is_valid_reading);
    populate_list();
}

// No entry is filtered out or sorted here; selected_index() relies on that to turn a row into an
// index.
void DictionaryEditorDialog::populate_list() {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(dictionary_.entries.size());
    for (const auto& e : dictionary_.entries) rows.push_back({e.text, e.braille, type_cell(e).utf8_string()});
    list_->set_rows(rows);
}

void DictionaryEditorDialog::update_button_states() {
    const bool selected = selected_index().has_value();
    edit_button_->Enable(selected);
    remove_button_->Enable(selected);
}

// A negative row, meaning no selection, or one past the entries gives no index, so callers can use
// the result without a range check of their own.
std::optional<int> DictionaryEditorDialog::selected_index() const {
    const int row = list_->selected_row();
    if (row < 0 || row >= static_cast<int>(dictionary_.entries.size())) return std::nullopt;
    return row;
}

// An index out of range returns before the buttons are updated, so a caller that may have an empty
// list has to update them itself.
void DictionaryEditorDialog::select_index(int index) {
    if (index < 0 || index >= static_cast<int>(dictionary_.entries.size())) return;
    list_->select_row(index);
    update_button_states();
}

// Gives nothing when the user leaves the dialog other than by OK, which the callers take as
// "change nothing".
std::optional<de::DictionaryEntry> DictionaryEditorDialog::open_entry_dialog(
    const std::optional<de::DictionaryEntry>& entry) {
    DictionaryEntryDialog dialog(this, entry);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.get_entry();
}

void DictionaryEditorDialog::report_duplicate(const std::string& identifier) {
    wxString message = _("Source text \"{identifier}\" already exists.");
    message.Replace("{identifier}", utf8(identifier));
    wxMessageBox(message, _("Error"), wxOK | wxICON_ERROR, this);
}

void DictionaryEditorDialog::add_entry() {
    const auto entry = open_entry_dialog(std::nullopt);
    if (!entry) return;
    // Tested before the entry is added, as it would otherwise be found as its own duplicate. The
    // new entry is dropped after the message.
    if (de::source_exists(dictionary_.entries, entry->text)) {
        report_duplicate(entry->text);
        return;
    }
    dictionary_.entries.push_back(*entry);
    entries_changed();
    // The new entry is the last: with three entries before, the size is now 4 and row 3 is
    // selected.
    select_index(static_cast<int>(dictionary_.entries.size()) - 1);
}

void DictionaryEditorDialog::edit_selected() {
    const auto index = selected_index();
    if (!index) return;
    de::DictionaryEntry& current = dictionary_.entries[static_cast<std::size_t>(*index)];
    auto entry = open_entry_dialog(current);
    if (!entry) return;
    // The entry's own index is passed along so that it does not count as a duplicate of itself
    // when its source text is unchanged.
    if (de::source_exists(dictionary_.entries, entry->text, *index)) {
        report_duplicate(entry->text);
        return;
    }
    // The entry dialog fills in only text, braille and type. The cells must be moved over before
    // the next line overwrites `current`, or they would be lost.
    entry->cells = std::move(current.cells);  // its other columns stay
    current = std::move(*entry);
    entries_changed();
    select_index(*index);
}

void DictionaryEditorDialog::remove_selected() {
    const auto index = selected_index();
    if (!index) return;
    dictionary_.entries.erase(dictionary_.entries.begin() + *index);
    entries_changed();
    // The selection stays at the same position, or moves up when the last row went: deleting row 2
    // of three leaves two entries, and min(2, 1) selects row 1. An empty list has no row to
    // select, so only the buttons are updated.
    if (dictionary_.entries.empty())
        update_button_states();
    else
        select_index(std::min(*index, static_cast<int>(dictionary_.entries.size()) - 1));
}

bool DictionaryEditorDialog::save() {
    if (load_error_) {
        // The file could not be read: never replace it without a yes.
        wxMessageDialog ask(this,
                            _("The dictionary file could not be read when the editor opened. Do you want to replace "
                              "it with the entries shown?"),
                            _("Confirm Overwrite"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
        // No is the default button, and any answer but Yes leaves both the file and the dialog as
        // they are.
        if (ask.ShowModal() != wxID_YES) return false;
    }
    try {
        de::save_dictionary(dictionary_path_, dictionary_);
    } catch (const std::exception& e) {
        wxString message = _("Failed to save: {error}");
        message.Replace("{error}", utf8(e.what()));
        wxMessageBox(message, _("Error"), wxOK | wxICON_ERROR, this);
        return false;
    }
    // The file now holds these entries, so a later save() need not ask again. After a failed write
    // the error stays, and the question comes back.
    load_error_.reset();
    return true;
}

}  // namespace kelvaro
