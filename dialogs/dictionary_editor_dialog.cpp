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

wxString type_label(const std::string& type) {
    if (type == de::GENERAL) return _("General");
    if (type == de::BOPOMOFO) return _("Bopomofo");
    if (type == de::BRAILLE) return _("Unicode Braille");
    return utf8(type);
}

}  // namespace

DictionaryEditorDialog::DictionaryEditorDialog(wxWindow* parent, std::filesystem::path dictionary_path)
    : wxDialog(parent, wxID_ANY, _("Custom Dictionary Manager"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      dictionary_path_(std::move(dictionary_path)) {
    try {
        entries_ = de::load_entries(dictionary_path_, zhuyin::is_valid_reading);
    } catch (const std::exception& e) {
        load_error_ = e.what();
    }

    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(new wxStaticText(this, wxID_ANY, _("Dictionary entries")), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    list_ = std::make_unique<platform::NativeList>(
        this,
        std::vector<platform::NativeList::Column>{{_("Source Text"), 200}, {_("Braille"), 230}, {_("Type"), 120}});
    platform::set_accessible_name(list_->window(), _("Dictionary entries"));
    // Room for the three columns from the first layout on: a smaller first
    // allocation made GTK's scrollbars complain.
    list_->window()->SetMinSize(wxSize(560, 240));
    box->Add(list_->window(), 1, wxEXPAND | wxALL, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    add_button_ = new wxButton(this, wxID_ANY, _("Add"));
    edit_button_ = new wxButton(this, wxID_ANY, _("Edit"));
    remove_button_ = new wxButton(this, wxID_ANY, _("Delete"));
    buttons->Add(add_button_, 0, wxRIGHT, 8);
    buttons->Add(edit_button_, 0, wxRIGHT, 8);
    buttons->Add(remove_button_, 0);
    box->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    box->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(box);
    platform::mark_as_dialog(this);
    SetMinSize(wxSize(560, 440));

    list_->on_selection_changed = [this] { update_button_states(); };
    list_->on_activated = [this] { edit_selected(); };
    add_button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { add_entry(); });
    edit_button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { edit_selected(); });
    remove_button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { remove_selected(); });
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent& e) {
            if (save()) e.Skip();
        },
        wxID_OK);
    populate_list();
    update_button_states();
    list_->window()->SetFocus();
}

DictionaryEditorDialog::~DictionaryEditorDialog() = default;

void DictionaryEditorDialog::populate_list() {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(entries_.size());
    for (const auto& e : entries_) rows.push_back({e.text, e.braille, type_label(e.entry_type).utf8_string()});
    list_->set_rows(rows);
}

void DictionaryEditorDialog::update_button_states() {
    const bool selected = selected_index().has_value();
    edit_button_->Enable(selected);
    remove_button_->Enable(selected);
}

std::optional<int> DictionaryEditorDialog::selected_index() const {
    const int row = list_->selected_row();
    if (row < 0 || row >= static_cast<int>(entries_.size())) return std::nullopt;
    return row;
}

void DictionaryEditorDialog::select_index(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    list_->select_row(index);
    update_button_states();
}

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
    if (de::source_exists(entries_, entry->text)) {
        report_duplicate(entry->text);
        return;
    }
    entries_.push_back(*entry);
    populate_list();
    select_index(static_cast<int>(entries_.size()) - 1);
}

void DictionaryEditorDialog::edit_selected() {
    const auto index = selected_index();
    if (!index) return;
    const auto entry = open_entry_dialog(entries_[static_cast<std::size_t>(*index)]);
    if (!entry) return;
    if (de::source_exists(entries_, entry->text, *index)) {
        report_duplicate(entry->text);
        return;
    }
    entries_[static_cast<std::size_t>(*index)] = *entry;
    populate_list();
    select_index(*index);
}

void DictionaryEditorDialog::remove_selected() {
    const auto index = selected_index();
    if (!index) return;
    entries_.erase(entries_.begin() + *index);
    populate_list();
    if (entries_.empty())
        update_button_states();
    else
        select_index(std::min(*index, static_cast<int>(entries_.size()) - 1));
}

bool DictionaryEditorDialog::save() {
    if (load_error_) {
        // The file could not be read: never replace it without a yes.
        wxMessageDialog ask(this,
                            _("The dictionary file could not be read when the editor opened. Do you want to replace "
                              "it with the entries shown?"),
                            _("Confirm Overwrite"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
        if (ask.ShowModal() != wxID_YES) return false;
    }
    try {
        de::save_entries(dictionary_path_, entries_);
    } catch (const std::exception& e) {
        wxString message = _("Failed to save: {error}");
        message.Replace("{error}", utf8(e.what()));
        wxMessageBox(message, _("Error"), wxOK | wxICON_ERROR, this);
        return false;
    }
    load_error_.reset();
    return true;
}

}  // namespace kelvaro
