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
    static const std::vector<ChoiceSpec>& _CHOICE_SPECS();

    TranslationTableDialog(wxWindow* parent, const config::TableMap& language_map);

    // Row key -> selected file name ("" for "None selected"), in row order.
    config::TableMap get_selected_tables() const;

    const config::TableMap& language_map;
    std::vector<TableOption> table_options;
    std::map<std::string, wxChoice*> _choice_controls;
    std::map<std::string, std::vector<TableOption>> _options_by_key;

private:
    void _load_table_options();
    std::vector<TableOption> _options_for_lang(const char* lang) const;
    void _build_ui();
    void _apply_initial_selection();
};

}  // namespace kelvaro
