#pragma once
// The program's CSV mapping tables (data/*.csv): read, checked for their
// columns, and applied character by character.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/csv.h"

namespace kelvaro::mapping_table {

// Reads a CSV file as UTF-8 and checks that its header holds `columns`.
csv::Table read_table(const std::filesystem::path& path, const std::vector<std::string>& columns);
// The cell of `column` in `row`, as code points.
std::u32string cell(const csv::Table& table, const csv::Record& row, const char* column);

// A single-character mapping table read once.
class CharMap {
public:
    static CharMap load(const std::filesystem::path& path, const std::string& from_field, const std::string& to_field);
    std::u32string apply(std::u32string_view text) const;

private:
    std::unordered_map<char32_t, std::u32string> table_;
};

// Each character found in the table's `from_field` column replaced by its
// `to_field` value.
std::u32string map_chars(const std::u32string& text, const std::filesystem::path& path, const std::string& from_field,
                         const std::string& to_field);

}  // namespace kelvaro::mapping_table
