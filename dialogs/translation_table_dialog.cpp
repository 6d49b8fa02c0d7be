/*
 * Lets the user pick one braille table for each row of a fixed list. The constructor reads the
 * catalogue into one sorted list, cuts each row's options from it, fills the choice controls and
 * then selects the stored tables. A control's index is also the index into that row's options, and
 * both the first selection and the result rely on this match. The result is read from the controls
 * on request.
 */
#include "dialogs/translation_table_dialog.h"
#include "platform/accessible_name.h"

#include <algorithm>

#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "translation/braille_tables.h"

namespace kelvaro {

namespace {

// The sort compares these character values one by one, without a locale's collation rules.
std::u32string lowered(const std::string& s) {
    std::u32string out;
    const wxString w = wxString::FromUTF8(s).Lower();
    for (auto it = w.begin(); it != w.end(); ++it) out.push_back(static_cast<char32_t>((*it).GetValue()));
    return out;
}

std::string lower_ascii(std::string s) {
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative, hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

const std::vector<TranslationTableDialog::ChoiceSpec>& TranslationTableDialog::choice_specs() {
    // wxTRANSLATE just marks a label for extraction. build_ui looks up the translation, so this
    // static list does not fix the language of the labels.
    static const std::vector<ChoiceSpec> specs = {
        {"default", wxTRANSLATE("&Default Translation Table"), nullptr},
        {"en", wxTRANSLATE("&English Translation Table"), "en"},
        {"zh", wxTRANSLATE("C&hinese Translation Table"), "zh"},
        {"ja", wxTRANSLATE("&Japanese Translation Table"), "ja"},
    };
    return specs;
}

TranslationTableDialog::TranslationTableDialog(wxWindow* parent, const config::TableMap& map)
    : wxDialog(parent, wxID_ANY, _("Translation Tables Setting")), language_map_(map) {
    load_table_options();
    build_ui();
    apply_initial_selection();
}

void TranslationTableDialog::load_table_options() {
    for (const auto& t : braille_tables::list_tables())
        if (t.output) table_options_.push_back({t.file_name, t.display_name});
    // Stable, so tables whose names differ just in case keep the catalogue's order.
    std::stable_sort(table_options_.begin(), table_options_.end(), [](const TableOption& a, const TableOption& b) {
        return lowered(a.display_name) < lowered(b.display_name);
    });
}

std::vector<TableOption> TranslationTableDialog::options_for_lang(const char* lang) const {
    if (!lang) return table_options_;
    std::vector<TableOption> out;
    const std::string prefix = lower_ascii(lang);
    // Matching at position 0 makes the language a file name prefix: en keeps en-us-g2.ctb but
    // drops a name with en further in.
    for (const auto& o : table_options_)
        if (lower_ascii(o.file_name).rfind(prefix, 0) == 0) out.push_back(o);
    return out;
}

void TranslationTableDialog::build_ui() {
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(4, 2, 8, 8);
    for (const auto& row : choice_specs()) {
        auto* label = new wxStaticText(this, wxID_ANY, wxGetTranslation(row.label));
        std::vector<TableOption> options = options_for_lang(row.lang);
        // The default row gets no empty option, so its list is the one that can be empty, and its
        // control is then disabled.
        if (std::string(row.key) != "default")
            options.insert(options.begin(), TableOption{"", _("None selected").utf8_string()});
        wxArrayString names;
        for (const auto& o : options) names.Add(wxString::FromUTF8(o.display_name));
        auto* choice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, names);
        // Read as its row, not as its current value.
        platform::set_accessible_name(
            choice, wxString::FromUTF8(platform::spoken_label(wxGetTranslation(row.label).utf8_string())));
        platform::link_label(label, choice);
        if (options.empty()) choice->Disable();
        choice_controls_[row.key] = choice;
        options_by_key_[row.key] = std::move(options);
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        grid->Add(choice, 1, wxEXPAND);
    }
    grid->AddGrowableCol(1);
    box->Add(grid, 0, wxEXPAND | wxALL, 12);
    if (wxSizer* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL))
        box->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(box);
    platform::mark_as_dialog(this);
}

void TranslationTableDialog::apply_initial_selection() {
    for (const auto& row : choice_specs()) {
        const auto& options = options_by_key_[row.key];
        if (options.empty()) continue;
        // Index 0 stands when nothing is stored or the stored file is not among the options: no
        // table for a language row, the first table by name for the default row.
        int index = 0;
        if (const std::string* stored = config::table_for(language_map_, row.key)) {
            for (std::size_t i = 0; i < options.size(); ++i)
                if (options[i].file_name == *stored) {
                    index = static_cast<int>(i);
                    break;
                }
        }
        choice_controls_[row.key]->SetSelection(index);
    }
}

config::TableMap TranslationTableDialog::get_selected_tables() const {
    config::TableMap selected;
    for (const auto& row : choice_specs()) {
        auto c = choice_controls_.find(row.key);
        if (c == choice_controls_.end()) continue;
        const int i = c->second->GetSelection();
        const auto& options = options_by_key_.at(row.key);
        // A control without a selection gives no entry at all, unlike the empty option, which
        // gives an entry with an empty file name. The test comes before the cast because
        // wxNOT_FOUND is negative.
        if (i == wxNOT_FOUND || i >= static_cast<int>(options.size())) continue;
        selected.emplace_back(row.key, options[static_cast<std::size_t>(i)].file_name);
    }
    return selected;
}

}  // namespace kelvaro
