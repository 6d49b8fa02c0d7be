/*
 * Turns a CSV file into a lookup from single code points to replacement strings, with read_table
 * rejecting a bad file by exception before any row is used.
 */
#include "translation/internal/mapping_table.h"

#include "base/errors.h"
#include "base/file_io.h"
#include "base/unicode_text.h"

namespace fs = std::filesystem;

namespace kelvaro::mapping_table {

csv::Table read_table(const fs::path& path, const std::vector<std::string>& columns) {
    const std::string bytes = file_io::read_bytes(path);
    // Checked over the whole file first, so the cells converted to code points later come from
    // valid UTF-8.
    if (auto bad = text::find_invalid_utf8(bytes)) throw text::Utf8Error(*bad);
    csv::Table table = csv::parse_table(csv::without_bom(bytes));
    if (table.header.empty()) throw InvalidValueError("CSV must contain header row.");
    for (const auto& c : columns) {
        // A negative index means the name is absent; the message lists every required column, not
        // just the missing one.
        if (table.column(c) < 0) {
            std::string message = "CSV must contain columns: ";
            for (std::size_t i = 0; i < columns.size(); ++i) message += (i ? ", " : "") + columns[i];
            throw InvalidValueError(message);
        }
    }
    return table;
}

std::u32string cell(const csv::Table& table, const csv::Record& row, const char* column) {
    return text::to_u32(table.cell(row, table.column(column)));
}

CharMap CharMap::load(const fs::path& path, const std::string& from_field, const std::string& to_field) {
    const csv::Table t = read_table(path, {from_field, to_field});
    CharMap map;
    const int from = t.column(from_field), to = t.column(to_field);
    for (const auto& row : t.rows) {
        const std::u32string source = text::to_u32(t.cell(row, from));
        // Rows whose source is empty or longer than one code point are skipped silently.
        if (source.size() != 1) continue;
        // For a repeated source the last row wins; an empty target deletes the character.
        map.table_[source[0]] = text::to_u32(t.cell(row, to));
    }
    return map;
}

std::u32string CharMap::apply(std::u32string_view text) const {
    std::u32string out;
    out.reserve(text.size());
    // Replacements are not looked up again: with a to b and b to c, "ab" becomes "bc".
    for (char32_t c : text) {
        auto it = table_.find(c);
        if (it == table_.end())
            out.push_back(c);
        else
            out += it->second;
    }
    return out;
}

std::u32string map_chars(const std::u32string& text, const fs::path& path, const std::string& from_field,
                         const std::string& to_field) {
    // Reads and parses the file on each call; keep a CharMap for repeated use.
    return CharMap::load(path, from_field, to_field).apply(text);
}

}  // namespace kelvaro::mapping_table
