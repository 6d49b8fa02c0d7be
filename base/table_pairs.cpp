/*
 * Linear searches over a vector of pairs, which keep the order of insertion.
 */
#include "base/table_pairs.h"

namespace kelvaro::table_pairs {

const std::string* table_for(const TableMap& map, const std::string& key) {
    for (const auto& [k, v] : map)
        if (k == key) return &v;
    return nullptr;
}

void set_table(TableMap& map, const std::string& key, const std::string& value) {
    for (auto& [k, v] : map) {
        if (k == key) {
            v = value;
            return;
        }
    }
    // Appending may reallocate the vector, which invalidates pointers that table_for returned
    // earlier.
    map.emplace_back(key, value);
}

}  // namespace kelvaro::table_pairs
