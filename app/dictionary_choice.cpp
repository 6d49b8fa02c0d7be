/*
 * Fills a wxChoice from the store's folder and keeps `names_` in the order of its rows, so that a
 * row number is also an index into `names_`. Until the first `refresh()` the list is empty and the
 * default's name stands in for a selection.
 */
#include "app/dictionary_choice.h"

#include <wx/translation.h>

#include "app/text_format.h"
#include "storage/config.h"
#include "storage/dictionary_manager.h"

namespace kelvaro {

namespace dm = dictionary_manager;

DictionaryChoice::DictionaryChoice(wxWindow* parent, std::filesystem::path dir,
                                   std::function<void(const wxString&)> report_error)
    : choice_(new wxChoice(parent, wxID_ANY)), dir_(std::move(dir)), report_error_(std::move(report_error)) {
    choice_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { config::set_selected_dictionary(selected_name()); });
}

void DictionaryChoice::refresh(const std::optional<std::string>& preferred) {
    try {
        dm::ensure_default_dictionary(dir_);
        names_ = dm::list_dictionary_names(dir_);
    } catch (const std::exception& e) {
        // Old names must not outlive a failed listing; the rest then runs with an empty list.
        names_.clear();
        report_error_(
            text_format::fill(_("Failed to load dictionaries: {error}"), {{"error", text_format::error_text(e)}}));
    }
    const std::string chosen = dm::resolve_selected_dictionary(names_, preferred);
    choice_->Clear();
    for (std::size_t i = 0; i < names_.size(); ++i) {
        choice_->Append(text_format::utf8(names_[i]));
        if (names_[i] == chosen) choice_->SetSelection(static_cast<int>(i));
    }
    // SetSelection sends no wxEVT_CHOICE, so the constructor's handler does not store this
    // selection.
    config::set_selected_dictionary(chosen);
}

std::string DictionaryChoice::selected_name() const {
    const int i = choice_->GetSelection();
    // wxNOT_FOUND is -1 and must be caught before the cast to an unsigned index.
    if (i == wxNOT_FOUND || i >= static_cast<int>(names_.size())) return dm::DEFAULT_DICTIONARY_NAME;
    return names_[static_cast<std::size_t>(i)];
}

std::filesystem::path DictionaryChoice::selected_path() const {
    return dm::dictionary_path_for_name(selected_name(), dir_);
}

}  // namespace kelvaro
