#pragma once
// The catalogue of liblouis tables: display names, flags, per-language
// defaults, and the folder each source keeps its tables in.

#include <compare>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvaro::braille_tables {

namespace TableSource {
inline constexpr const char* BUILTIN = "builtin";
inline constexpr const char* SCRATCHPAD = "scratchpad";
}  // namespace TableSource

enum class TableType { INPUT, OUTPUT };

struct BrailleTable {
    std::string file_name;
    std::string display_name;
    bool contracted = false;
    bool output = true;
    bool input = true;
    std::string source = TableSource::BUILTIN;

    auto operator<=>(const BrailleTable&) const = default;
};

// get_table of a name nobody registered.
class TableNotFoundError : public std::out_of_range {
public:
    explicit TableNotFoundError(const std::string& file_name) : std::out_of_range(file_name), file_name_(file_name) {}
    const std::string& file_name() const { return file_name_; }

private:
    std::string file_name_;
};

inline constexpr const char* DEFAULT_TABLE = "en-ueb-g1.ctb";

// Turns an English display name into the interface language.
using Translator = std::function<std::string(const char* english)>;

// Fills the catalogue with the built-in list, translating display names with
// `translate_name`. Runs once; later calls do nothing. Every other operation
// loads the catalogue with untranslated names if nobody has yet.
void load(const Translator& translate_name = {});

std::filesystem::path tables_dir();
// Folder of a table source, if one is registered for it.
std::optional<std::filesystem::path> tables_dir_for_source(const std::string& source);

void add_table(const std::string& file_name, const std::string& display_name, bool contracted = false,
               bool output = true, bool input = true, const std::string& source = TableSource::BUILTIN,
               const std::vector<std::string>& input_for_langs = {},
               const std::vector<std::string>& output_for_langs = {});
BrailleTable get_table(const std::string& file_name);
std::vector<BrailleTable> list_tables();
// The default table of that kind for a language ("zh_TW", then "zh"), or
// DEFAULT_TABLE.
std::string default_table_for_language(TableType table_type, std::string lang);
void terminate();

}  // namespace kelvaro::braille_tables
