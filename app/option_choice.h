#pragma once
// A choice among fixed options, each a stored key with an English label
// shown through the message catalogue. A key it does not know stands for the
// fallback, both when it is selected and when it is read back.

#include <string>
#include <utility>
#include <vector>

#include <wx/choice.h>

namespace kelvaro {

using OptionList = std::vector<std::pair<std::string, wxString>>;  // (key, English label)

class OptionChoice {
public:
    OptionChoice(wxWindow* parent, OptionList options, std::string fallback);

    wxChoice* control() const { return choice_; }
    // `key` when it is one of the options, else the fallback.
    std::string normalize(const std::string& key) const;
    // Selects the option of normalize(`key`) (the first one if even the
    // fallback is not an option).
    void select(const std::string& key);
    // The selected option's key, or the fallback when none is selected.
    std::string selected() const;

private:
    wxChoice* choice_;
    OptionList options_;
    std::string fallback_;
};

}  // namespace kelvaro
