/*
 * Turns CSV bytes into records and records back into CSV. next_record is the single reader: it
 * moves a shared position forward by one record per call, parse() repeats it to the end,
 * parse_first() stops after one, and parse_table() splits the first record off as the header.
 * Writing quotes a field only where reading it back would otherwise split or alter it. Columns are
 * found by name through Table::column, whose result goes to Table::cell.
 */
#include "base/csv.h"

namespace kelvaro::csv {

namespace {

// Reads one record starting at `pos`; returns false at the end of input.
// Blank lines (no characters before the line end) are skipped.
bool next_record(std::string_view s, std::size_t& pos, Record& out) {
    out.clear();
    while (pos < s.size()) {
        if (s[pos] == '\n') {
            ++pos;
            continue;
        }
        if (s[pos] == '\r') {
            ++pos;
            if (pos < s.size() && s[pos] == '\n') ++pos;
            continue;
        }
        break;
    }
    // Tested after the blank lines are skipped, so trailing line ends do not produce an extra
    // empty record.
    if (pos >= s.size()) return false;

    std::string field;
    bool quoted = false;
    while (true) {
        if (pos >= s.size()) {
            // A quote left open at the end closes there, as lenient readers do.
            out.push_back(std::move(field));
            // Input that ends right after a comma still gives its last, empty field: "a," reads as
            // "a" and "".
            return true;
        }
        const char c = s[pos];
        if (quoted) {
            if (c == '"') {
                // A doubled quote inside quotes stands for one quote character, so "a""b" within
                // its quotes reads as a"b.
                if (pos + 1 < s.size() && s[pos + 1] == '"') {
                    field.push_back('"');
                    pos += 2;
                } else {
                    // The field goes on after its closing quote: "ab"c reads as abc.
                    quoted = false;
                    ++pos;
                }
            } else {
                field.push_back(c);
                ++pos;
            }
            continue;
        }
        // A quote opens quoting only while the field is still empty; in a"b it is an ordinary
        // character.
        if (c == '"' && field.empty()) {
            quoted = true;
            ++pos;
        } else if (c == ',') {
            out.push_back(std::move(field));
            // A moved-from string has no specified content, so it is cleared before the next field
            // is gathered.
            field.clear();
            ++pos;
        } else if (c == '\r' || c == '\n') {
            ++pos;
            // CR LF counts as one line end.
            if (c == '\r' && pos < s.size() && s[pos] == '\n') ++pos;
            out.push_back(std::move(field));
            return true;
        } else {
            field.push_back(c);
            ++pos;
        }
    }
}

bool needs_quotes(const std::string& f) { return f.find_first_of(",\"\r\n") != std::string::npos; }

}  // namespace

std::vector<Record> parse(std::string_view bytes) {
    std::vector<Record> records;
    std::size_t pos = 0;
    Record r;
    while (next_record(bytes, pos, r)) records.push_back(r);
    return records;
}

Record parse_first(std::string_view bytes) {
    std::size_t pos = 0;
    Record r;
    if (!next_record(bytes, pos, r)) return {};
    return r;
}

std::string format_record(const Record& record) {
    std::string out;
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (i) out.push_back(',');
        const std::string& f = record[i];
        if (!needs_quotes(f)) {
            out += f;
            continue;
        }
        out.push_back('"');
        for (char c : f) {
            if (c == '"') out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    }
    out += "\r\n";
    return out;
}

std::string format(const std::vector<Record>& records) {
    std::string out;
    for (const auto& r : records) out += format_record(r);
    return out;
}

int Table::column(std::string_view name) const {
    // A repeated column name reads as its last occurrence.
    for (std::size_t i = header.size(); i-- > 0;)
        if (header[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& Table::cell(const Record& row, int index) const {
    // Static, because the function returns a reference that must stay valid after the call.
    static const std::string empty;
    // Takes the -1 of column() as well as short rows, so callers can pass a lookup's result on
    // unchecked.
    if (index < 0 || static_cast<std::size_t>(index) >= row.size()) return empty;
    return row[static_cast<std::size_t>(index)];
}

Table parse_table(std::string_view bytes) {
    Table t;
    auto records = parse(bytes);
    if (records.empty()) return t;
    t.header = std::move(records.front());
    // The move leaves a hollow first record behind, which must go before the rest become rows.
    records.erase(records.begin());
    t.rows = std::move(records);
    return t;
}

std::string_view without_bom(std::string_view bytes) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    return bytes.starts_with(bom) ? bytes.substr(bom.size()) : bytes;
}

}  // namespace kelvaro::csv
