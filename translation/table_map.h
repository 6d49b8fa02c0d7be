#pragma once
// Which liblouis table translates which language: language code -> table
// file name, in order. "default" translates runs whose language has no
// table of its own. The settings store the same pairs as plain data.

#include <string>
#include <utility>
#include <vector>

#include "base/table_pairs.h"

namespace kelvaro::table_map {

using table_pairs::TableMap;

inline constexpr const char* DEFAULT_KEY = "default";

// The map the program starts with.
const TableMap& default_tables();

using table_pairs::set_table;
using table_pairs::table_for;
// The table for a run in the language `base` ("zh", not "zh_TW"): its own
// when it has one, else the default one, else an empty text.
std::string table_for_language(const TableMap& map, const std::string& base);

}  // namespace kelvaro::table_map
