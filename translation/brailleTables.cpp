/*
 * Holds one process-wide catalogue of braille tables, filled on first use and then read or
 * extended through the functions below. Tables and source folders are kept in two layers, and
 * lookups go from the newest layer back, so a later registration hides a built-in one of the same
 * name without erasing it. Writes go to the last layer, which is why the order of steps in load
 * matters. Language defaults are kept beside the layers, and the last claim wins.
 */
#include "translation/brailleTables.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/resource_folder.h"
#include "storage/config.h"
#include "translation/builtin_table_list.h"
#include "translation/log.h"

namespace kelvaro::brailleTables {

namespace {

// Starts with a single layer. load adds the second only after the built-in list is in, so back()
// means the built-in layer while loading and the later one from then on.
struct Catalogue {
    // Two layers each: [0] the built-in list, [1] everything registered later.
    std::vector<std::map<std::string, BrailleTable>> tables{1};
    std::vector<std::map<std::string, std::filesystem::path>> tablesDirs{1};
    std::map<std::string, std::string> inputTableForLangs;
    std::map<std::string, std::string> outputTableForLangs;
};

// Built on the first call, so it does not depend on the order in which static objects of other
// sources are initialised.
Catalogue& state() {
    static Catalogue c;
    return c;
}

std::once_flag loaded;
// Lets addTable skip ensure_loaded during load, where entering call_once again on the same flag
// would deadlock. Being per thread, it does not let another thread skip the wait for loading to
// finish.
thread_local bool loading = false;  // the built-in list is being registered

void ensure_loaded() { load(); }

void claim(std::map<std::string, std::string>& defaults, const char* kind, const std::vector<std::string>& langs,
           const std::string& fileName) {
    for (const auto& lang : langs) {
        auto it = defaults.find(lang);
        if (it != defaults.end())
            log::write(log::Level::Warning, std::string(kind) + " table lang " + lang + " already set to " + it->second +
                                                " overwriting to " + fileName);
        defaults[lang] = fileName;
    }
}

}  // namespace

// The first call fixes the display names for the whole process. A caller with a translator must
// therefore come before any lookup, since a lookup loads the untranslated names.
void load(const Translator& translate_name) {
    std::call_once(loaded, [&] {
        Catalogue& c = state();
        c.tablesDirs[0][TableSource::BUILTIN] = TABLES_DIR();
        loading = true;
        register_builtin_tables(translate_name ? translate_name : [](const char* s) { return std::string(s); });
        loading = false;
        c.tables.emplace_back();
        c.tablesDirs.emplace_back();
    });
}

std::filesystem::path TABLES_DIR() { return platform::resource_folder() / "louis" / "tables"; }

std::optional<std::filesystem::path> tables_dir_for_source(const std::string& source) {
    ensure_loaded();
    const auto& layers = state().tablesDirs;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        auto found = it->find(source);
        if (found != it->end()) return found->second;
    }
    return std::nullopt;
}

void addTable(const std::string& fileName, const std::string& displayName, bool contracted, bool output, bool input,
              const std::string& source, const std::vector<std::string>& inputForLangs,
              const std::vector<std::string>& outputForLangs) {
    if (!loading) ensure_loaded();
    // Checked before anything is written, so a refused table leaves no entry and no language
    // default behind.
    if (!output && !input) throw std::invalid_argument("input and output cannot both be False");
    Catalogue& c = state();
    c.tables.back()[fileName] = BrailleTable{fileName, displayName, contracted, output, input, source};
    claim(c.inputTableForLangs, "input", inputForLangs, fileName);
    claim(c.outputTableForLangs, "output", outputForLangs, fileName);
}

BrailleTable getTable(const std::string& fileName) {
    ensure_loaded();
    // "auto" stands for the default table, and the error below then carries the resolved name, not
    // "auto".
    const std::string key = fileName == "auto" ? DEFAULT_TABLE : fileName;
    const auto& layers = state().tables;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        auto found = it->find(key);
        if (found != it->end()) return found->second;
    }
    throw TableNotFoundError(key);
}

std::vector<BrailleTable> listTables() {
    ensure_loaded();
    // Layers are merged oldest first, so a later table replaces a built-in one with the same file
    // name and is listed once.
    std::map<std::string, BrailleTable> merged;
    for (const auto& layer : state().tables)
        for (const auto& [name, table] : layer) merged[name] = table;
    std::vector<BrailleTable> out;
    for (auto& [name, table] : merged) out.push_back(std::move(table));

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getDefault(), status));
    // If ICU gives no collator for the default locale, names are compared byte by byte instead, so
    // the list is still sorted.
    auto display_less = [&](const BrailleTable& a, const BrailleTable& b) {
        if (collator && U_SUCCESS(status)) {
            UErrorCode s = U_ZERO_ERROR;
            return collator->compareUTF8(a.displayName, b.displayName, s) == UCOL_LESS;
        }
        return a.displayName < b.displayName;
    };
    // Built-in tables come first, then the others, each group by display name. Equal names keep
    // the file name order they had in the map, because the sort is stable.
    std::stable_sort(out.begin(), out.end(), [&](const BrailleTable& a, const BrailleTable& b) {
        const bool a_builtin = a.source == TableSource::BUILTIN, b_builtin = b.source == TableSource::BUILTIN;
        if (a_builtin != b_builtin) return a_builtin;
        return display_less(a, b);
    });
    return out;
}

std::string getDefaultTableForCurLang(TableType tableType) {
    ensure_loaded();
    const std::map<std::string, std::string>* map = nullptr;
    switch (tableType) {
    case TableType::INPUT: map = &state().inputTableForLangs; break;
    case TableType::OUTPUT: map = &state().outputTableForLangs; break;
    // Reached only by a value cast into the enum from outside its two names.
    default: throw std::invalid_argument("Unknown tableType: " + std::to_string(static_cast<int>(tableType)));
    }
    std::string lang = config::get_lang();
    // Tries the full code, then the part before the underscore, then DEFAULT_TABLE: "zh_TW" looks
    // for "zh_TW" and then "zh".
    if (auto it = map->find(lang); it != map->end()) return it->second;
    if (auto u = lang.find('_'); u != std::string::npos) lang = lang.substr(0, u);
    if (auto it = map->find(lang); it != map->end()) return it->second;
    return DEFAULT_TABLE;
}

void initialize() {}

void terminate() {
    // Before loading, the last layer is the one meant for the built-in list; loading first makes
    // back() the later layer, so the built-in tables stay.
    ensure_loaded();
    state().tables.back().clear();
    state().tablesDirs.back().clear();
}

}  // namespace kelvaro::brailleTables
