#include "translation/braille_tables.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/narrow_path.h"
#include "platform/resource_folder.h"
#include "translation/internal/builtin_table_list.h"
#include "translation/internal/log.h"

namespace kelvaro::braille_tables {

namespace {

struct Catalogue {
    // Two layers each: [0] the built-in list, [1] everything registered later.
    std::vector<std::map<std::string, BrailleTable>> tables{1};
    std::vector<std::map<std::string, std::filesystem::path>> tables_dirs{1};
    std::map<std::string, std::string> input_table_for_langs;
    std::map<std::string, std::string> output_table_for_langs;
};

Catalogue& state() {
    static Catalogue c;
    return c;
}

std::once_flag loaded;
thread_local bool loading = false;  // the built-in list is being registered

void ensure_loaded() { load(); }

void claim(std::map<std::string, std::string>& defaults, const char* kind, const std::vector<std::string>& langs,
           const std::string& file_name) {
    for (const auto& lang : langs) {
        auto it = defaults.find(lang);
        if (it != defaults.end())
            log::write(log::Level::Warning, std::string(kind)
                                                .append(" table lang ")
                                                .append(lang)
                                                .append(" already set to ")
                                                .append(it->second)
                                                .append(" overwriting to ")
                                                .append(file_name));
        defaults[lang] = file_name;
    }
}

}  // namespace

void load(const Translator& translate_name) {
    std::call_once(loaded, [&] {
        Catalogue& c = state();
        c.tables_dirs[0][TableSource::BUILTIN] = tables_dir();
        loading = true;
        register_builtin_tables(translate_name ? translate_name : [](const char* s) { return std::string(s); });
        loading = false;
        c.tables.emplace_back();
        c.tables_dirs.emplace_back();
    });
}

// liblouis opens the tables by their narrow names.
std::filesystem::path tables_dir() { return platform::narrow_path(platform::resource_folder() / "louis" / "tables"); }

std::optional<std::filesystem::path> tables_dir_for_source(const std::string& source) {
    ensure_loaded();
    const auto& layers = state().tables_dirs;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        auto found = it->find(source);
        if (found != it->end()) return found->second;
    }
    return std::nullopt;
}

void add_table(const std::string& file_name, const std::string& display_name, bool contracted, bool output, bool input,
               const std::string& source, const std::vector<std::string>& input_for_langs,
               const std::vector<std::string>& output_for_langs) {
    if (!loading) ensure_loaded();
    if (!output && !input) throw std::invalid_argument("input and output cannot both be False");
    Catalogue& c = state();
    c.tables.back()[file_name] = BrailleTable{file_name, display_name, contracted, output, input, source};
    claim(c.input_table_for_langs, "input", input_for_langs, file_name);
    claim(c.output_table_for_langs, "output", output_for_langs, file_name);
}

BrailleTable get_table(const std::string& file_name) {
    ensure_loaded();
    const std::string key = file_name == "auto" ? DEFAULT_TABLE : file_name;
    const auto& layers = state().tables;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        auto found = it->find(key);
        if (found != it->end()) return found->second;
    }
    throw TableNotFoundError(key);
}

std::vector<BrailleTable> list_tables() {
    ensure_loaded();
    std::map<std::string, BrailleTable> merged;
    for (const auto& layer : state().tables)
        for (const auto& [name, table] : layer) merged[name] = table;
    std::vector<BrailleTable> out;
    out.reserve(merged.size());
    for (auto& [name, table] : merged) out.push_back(std::move(table));

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getDefault(), status));
    auto display_less = [&](const BrailleTable& a, const BrailleTable& b) {
        if (collator && U_SUCCESS(status)) {
            UErrorCode s = U_ZERO_ERROR;
            return collator->compareUTF8(a.display_name, b.display_name, s) == UCOL_LESS;
        }
        return a.display_name < b.display_name;
    };
    std::stable_sort(out.begin(), out.end(), [&](const BrailleTable& a, const BrailleTable& b) {
        const bool a_builtin = a.source == TableSource::BUILTIN, b_builtin = b.source == TableSource::BUILTIN;
        if (a_builtin != b_builtin) return a_builtin;
        return display_less(a, b);
    });
    return out;
}

std::string default_table_for_language(TableType table_type, std::string lang) {
    ensure_loaded();
    const std::map<std::string, std::string>* map = nullptr;
    switch (table_type) {
    case TableType::INPUT: map = &state().input_table_for_langs; break;
    case TableType::OUTPUT: map = &state().output_table_for_langs; break;
    default: throw std::invalid_argument("Unknown tableType: " + std::to_string(static_cast<int>(table_type)));
    }
    if (auto it = map->find(lang); it != map->end()) return it->second;
    if (auto u = lang.find('_'); u != std::string::npos) lang = lang.substr(0, u);
    if (auto it = map->find(lang); it != map->end()) return it->second;
    return DEFAULT_TABLE;
}

void terminate() {
    ensure_loaded();
    state().tables.back().clear();
    state().tables_dirs.back().clear();
}

}  // namespace kelvaro::braille_tables
