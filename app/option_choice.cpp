/*
 * Fills a choice control in the order of the option list, so an index in the control is also an
 * index into the options; selecting and reading back both rest on that.
 */
#include "app/option_choice.h"

#include <wx/translation.h>

namespace kelvaro {

OptionChoice::OptionChoice(wxWindow* parent, OptionList options, std::string fallback)
    : options_(std::move(options)), fallback_(std::move(fallback)) {
    wxArrayString labels;
    // Labels are translated here, once; the keys never are, so a stored key does not depend on the
    // interface language.
    for (const auto& option : options_) labels.Add(wxGetTranslation(option.second));
    choice_ = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, labels);
}

std::string OptionChoice::normalize(const std::string& key) const {
    for (const auto& option : options_)
        if (option.first == key) return key;
    return fallback_;
}

void OptionChoice::select(const std::string& key) {
    const std::string wanted = normalize(key);
    int index = 0;
    for (std::size_t i = 0; i < options_.size(); ++i)
        if (options_[i].first == wanted) index = static_cast<int>(i);
    choice_->SetSelection(index);
}

std::string OptionChoice::selected() const {
    const int i = choice_->GetSelection();
    if (i == wxNOT_FOUND || i >= static_cast<int>(options_.size())) return fallback_;
    return options_[static_cast<std::size_t>(i)].first;
}

}  // namespace kelvaro
