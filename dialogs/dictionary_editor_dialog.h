#pragma once
// The dictionary editor: the entries of one dictionary file in a list a
// screen reader can read, with Add, Edit and Delete. Entries the conversion
// does not apply are listed with the reason and kept. Nothing reaches the
// disk until OK; Cancel leaves the file as it was.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <wx/dialog.h>

#include "storage/dictionary_entries.h"

class wxButton;

namespace kelvaro {

namespace platform {
class NativeList;
}

class DictionaryEditorDialog : public wxDialog {
public:
    DictionaryEditorDialog(wxWindow* parent, std::filesystem::path dictionary_path);
    ~DictionaryEditorDialog() override;

    // Why the file could not be read when the editor opened (the list then
    // starts empty and OK asks before replacing the file), or absent.
    const std::optional<std::string>& load_error() const { return load_error_; }
    const dictionary_entries::Entries& entries() const { return dictionary_.entries; }
    platform::NativeList& entry_list() const { return *list_; }

    // The commands of the three buttons and of OK.
    void add_entry();
    void edit_selected();
    void remove_selected();
    // Writes the file; false (and a message) when it cannot be written or
    // the user declines to replace an unreadable file.
    bool save();

private:
    // The problems checked afresh (an edit can make or end a duplicate),
    // then the list filled.
    void entries_changed();
    void populate_list();
    void update_button_states();
    std::optional<int> selected_index() const;
    void select_index(int index);
    std::optional<dictionary_entries::DictionaryEntry> open_entry_dialog(
        const std::optional<dictionary_entries::DictionaryEntry>& entry);
    void report_duplicate(const std::string& identifier);

    std::filesystem::path dictionary_path_;
    dictionary_entries::Dictionary dictionary_;
    std::optional<std::string> load_error_;
    std::unique_ptr<platform::NativeList> list_;
    wxButton* add_button_ = nullptr;
    wxButton* edit_button_ = nullptr;
    wxButton* remove_button_ = nullptr;
};

}  // namespace kelvaro
