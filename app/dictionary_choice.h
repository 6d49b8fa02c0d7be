#pragma once
// The dictionary choice of the Conversion group: the store's dictionaries by
// name, the one selected remembered in the settings.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/choice.h>

namespace kelvaro {

class DictionaryChoice {
public:
    // `report_error` shows a failure to list the store's dictionaries.
    DictionaryChoice(wxWindow* parent, std::filesystem::path dir, std::function<void(const wxString&)> report_error);

    wxChoice* control() const { return choice_; }
    const std::filesystem::path& dir() const { return dir_; }
    const std::vector<std::string>& names() const { return names_; }
    // The selected dictionary's name, or the default's when none is.
    std::string selected_name() const;
    std::filesystem::path selected_path() const;
    // Lists the store again and selects `preferred` when it is there.
    void refresh(const std::optional<std::string>& preferred = std::nullopt);

private:
    wxChoice* choice_;
    std::filesystem::path dir_;
    std::vector<std::string> names_;
    std::function<void(const wxString&)> report_error_;
};

}  // namespace kelvaro
