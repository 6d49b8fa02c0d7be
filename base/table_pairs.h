#pragma once
// Language code -> liblouis table file name, in the order they were set:
// the settings store these pairs and the conversion reads them.

#include <string>
#include <utility>
#include <vector>

namespace kelvaro::table_pairs {

using TableMap = std::vector<std::pair<std::string, std::string>>;

// Value of `key` in `map`, or nullptr.
const std::string* table_for(const TableMap& map, const std::string& key);
// Sets `key`, keeping its place, or appends it.
void set_table(TableMap& map, const std::string& key, const std::string& value);

}  // namespace kelvaro::table_pairs
