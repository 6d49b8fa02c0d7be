/*
 * Supplies the starting language-to-table pairs and looks up a run's table, treating an entry with
 * an empty file name like a missing one, so it falls to the default.
 */
#include "translation/table_map.h"

namespace kelvaro::table_map {

const TableMap& default_tables() {
    static const TableMap tables = {
        {DEFAULT_KEY, "zh-tw.ctb"},
        {"en", "en-ueb-g1.ctb"},
        {"zh", "zh-tw.ctb"},
        {"ja", "ja-rokutenkanji.utb"},
    };
    return tables;
}

std::string table_for_language(const TableMap& map, const std::string& base) {
    if (const std::string* t = table_for(map, base); t && !t->empty()) return *t;
    const std::string* d = table_for(map, DEFAULT_KEY);
    return d ? *d : std::string();
}

}  // namespace kelvaro::table_map
