#pragma once
// Which liblouis table translates which language: language code -> table
// file name, in order. "default" translates runs whose language has no
// table of its own. The settings store the same pairs as plain data.

#include <string>
#include <utility>
#include <vector>

namespace kelvaro::table_map {

using TableMap = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* DEFAULT_KEY = "default";

// The map the program starts with.
const TableMap& default_tables();

// Value of `key` in `map`, or nullptr.
const std::string* table_for(const TableMap& map, const std::string& key);
// Sets `key`, keeping its place, or appends it.
void set_table(TableMap& map, const std::string& key, const std::string& value);
// The table for a run in the language `base` ("zh", not "zh_TW"): its own
// when it has one, else the default one, else an empty text.
std::string table_for_language(const TableMap& map, const std::string& base);

}  // namespace kelvaro::table_map
