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

namespace kelvaro::brailleTables {

namespace TableSource {
inline constexpr const char* BUILTIN = "builtin";
inline constexpr const char* SCRATCHPAD = "scratchpad";
}  // namespace TableSource

enum class TableType { INPUT, OUTPUT };

struct BrailleTable {
    std::string fileName;
    std::string displayName;
    bool contracted = false;
    bool output = true;
    bool input = true;
    std::string source = TableSource::BUILTIN;

    auto operator<=>(const BrailleTable&) const = default;
};

// getTable of a name nobody registered.
class TableNotFoundError : public std::out_of_range {
public:
    explicit TableNotFoundError(const std::string& fileName) : std::out_of_range(fileName), fileName_(fileName) {}
    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
};

inline constexpr const char* DEFAULT_TABLE = "en-ueb-g1.ctb";

// Turns an English display name into the interface language.
using Translator = std::function<std::string(const char* english)>;

// Fills the catalogue with the built-in list, translating display names with
// `translate_name`. Runs once; later calls do nothing. Every other operation
// loads the catalogue with untranslated names if nobody has yet.
void load(const Translator& translate_name = {});

std::filesystem::path TABLES_DIR();
// Folder of a table source, if one is registered for it.
std::optional<std::filesystem::path> tables_dir_for_source(const std::string& source);

void addTable(const std::string& fileName, const std::string& displayName, bool contracted = false, bool output = true,
              bool input = true, const std::string& source = TableSource::BUILTIN,
              const std::vector<std::string>& inputForLangs = {}, const std::vector<std::string>& outputForLangs = {});
BrailleTable getTable(const std::string& fileName);
std::vector<BrailleTable> listTables();
std::string getDefaultTableForCurLang(TableType tableType);
void initialize();
void terminate();

}  // namespace kelvaro::brailleTables
