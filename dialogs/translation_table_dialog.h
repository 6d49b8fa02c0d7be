#pragma once
// Which liblouis table translates each language: default, English, Chinese,
// Japanese. Offers the catalogue's output tables.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <wx/dialog.h>

#include "storage/config.h"

class wxChoice;

namespace kelvaro {

struct TableOption {
    std::string file_name;  // empty: no table
    std::string display_name;
    bool operator==(const TableOption&) const = default;
};

class TranslationTableDialog : public wxDialog {
public:
    struct ChoiceSpec {
        const char* key;
        const char* label;
        const char* lang;  // nullptr: every output table
    };
    static const std::vector<ChoiceSpec>& choice_specs();

    TranslationTableDialog(wxWindow* parent, const config::TableMap& language_map_);

    // Row key -> selected file name ("" for "None selected"), in row order.
    config::TableMap get_selected_tables() const;

    // Every output table of the catalogue.
    const std::vector<TableOption>& table_options() const { return table_options_; }
    // The options of a row, "None selected" first except for "default".
    const std::vector<TableOption>& options(const std::string& key) const { return options_by_key_.at(key); }
    wxChoice* choice(const std::string& key) const { return choice_controls_.at(key); }
    const std::map<std::string, wxChoice*>& choices() const { return choice_controls_; }

private:
    void load_table_options();
    std::vector<TableOption> options_for_lang(const char* lang) const;
    void build_ui();
    void apply_initial_selection();

    const config::TableMap& language_map_;
    std::vector<TableOption> table_options_;
    std::map<std::string, wxChoice*> choice_controls_;
    std::map<std::string, std::vector<TableOption>> options_by_key_;
};

}  // namespace kelvaro
