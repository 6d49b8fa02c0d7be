#pragma once
// The program's CSV rules (RFC 4180 with its own habits): a byte-order mark
// is kept as part of the first field, blank lines are skipped, LF alone is
// accepted, records are written with CR LF and quoted only when needed.

#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::csv {

using Record = std::vector<std::string>;

// Parses every record; never fails (an unterminated quote ends at the end).
std::vector<Record> parse(std::string_view bytes);
// Only the first non-blank record (the header), or an empty record.
Record parse_first(std::string_view bytes);

std::string format_record(const Record& record);
std::string format(const std::vector<Record>& records);

// Rows as maps by column name: a short row reads missing cells as empty.
struct Table {
    Record header;
    std::vector<Record> rows;
    // Index of `name` in the header, or -1.
    int column(std::string_view name) const;
    // Cell of `row` in column `index`; empty when the row is short or index < 0.
    const std::string& cell(const Record& row, int index) const;
};
Table parse_table(std::string_view bytes);

// `bytes` without one leading UTF-8 byte-order mark, which spreadsheets put
// in front of "CSV UTF-8" files (the user's dictionaries accept it).
std::string_view without_bom(std::string_view bytes);

}  // namespace kelvaro::csv
