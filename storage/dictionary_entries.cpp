/*
 * Turns a dictionary's CSV records into checked entries and back again. Loading passes the bytes
 * through the UTF-8 check, the CSV parser and read_record, keeps each raw record in its entry's
 * cells, and flags problems once the whole list is there. Saving puts those cells through
 * read_record again and compares, which tells an edited entry from an untouched one. So the
 * trimming and type rules decide both what is loaded and what counts as a change.
 */
#include "storage/dictionary_entries.h"

#include <algorithm>
#include <set>

#include "base/errors.h"
#include "base/file_io.h"
#include "base/unicode_text.h"

namespace fs = std::filesystem;

namespace kelvaro::dictionary_entries {

namespace {

constexpr char32_t FIRST_CELL = 0x2800;  // the blank braille cell
// The marks of the second, third, fourth and neutral tones. The first tone has none, so trim_value
// has to look for a space instead.
constexpr char32_t TONE_MARKS[] = {U'\u02CA', U'\u02C7', U'\u02CB', U'\u02D9'};

bool is_tone_mark(char32_t c) {
    return std::find(std::begin(TONE_MARKS), std::end(TONE_MARKS), c) != std::end(TONE_MARKS);
}

// Positions in the header, whose column order is free. A negative one means the name is absent, so
// load and save test all three before using them.
struct Columns {
    int text, braille, type;
};

Columns columns_of(const csv::Table& table) {
    return {table.column("text"), table.column("braille"), table.column("type")};
}

// The entry a record says, before any check.
DictionaryEntry read_record(const csv::Table& table, const Columns& c, const csv::Record& record) {
    DictionaryEntry entry;
    entry.text = text::trim(table.cell(record, c.text));
    // The type is settled before the braille because trim_value depends on it: a value of unknown
    // type is trimmed as General and loses its closing space.
    entry.entry_type = normalize_type(table.cell(record, c.type));
    entry.braille = trim_value(table.cell(record, c.braille), entry.entry_type);
    return entry;
}

}  // namespace

std::string normalize_type(const std::string& type) {
    // The match is exact: a known type in other letter case, or with spaces around it, becomes
    // General.
    return std::find(ENTRY_TYPES.begin(), ENTRY_TYPES.end(), type) != ENTRY_TYPES.end() ? type : GENERAL;
}

std::string trim_value(const std::string& value, const std::string& entry_type) {
    const std::u32string text = text::to_u32(value);
    std::u32string trimmed = text::trim(text);
    if (entry_type != BOPOMOFO || trimmed.empty()) return text::to_utf8(trimmed);
    // The space right after the last syllable is its first-tone mark, unless
    // that syllable already ends in another tone mark.
    const std::size_t end = text.find_last_not_of(U" \t\r\n\u00A0\u3000\u2028\u2029\f\v");
    // Only the first character after the last syllable counts: "ㄇㄚ" followed by space and tab
    // gives "ㄇㄚ ", but followed by tab and space gives "ㄇㄚ". "ㄇㄚˊ " becomes "ㄇㄚˊ".
    const bool closed_by_space = end != std::u32string::npos && end + 1 < text.size() && text[end + 1] == U' ';
    if (closed_by_space && !is_tone_mark(trimmed.back())) trimmed.push_back(U' ');
    return text::to_utf8(trimmed);
}

Dictionary load_dictionary(const fs::path& path, const ReadingCheck& reading_is_valid) {
    // The empty result still has the default header, so save_dictionary accepts it.
    if (!file_io::entry_exists(path)) return {};
    const std::string bytes = file_io::read_bytes(path);
    if (auto bad = text::find_invalid_utf8(bytes)) throw text::Utf8Error(*bad);
    const csv::Table table = csv::parse_table(csv::without_bom(bytes));
    if (table.header.empty()) throw InvalidValueError("CSV must contain header row.");
    const Columns columns = columns_of(table);
    if (columns.text < 0 || columns.braille < 0 || columns.type < 0)
        throw InvalidValueError("CSV must contain columns: text, braille, type");
    Dictionary dictionary;
    dictionary.header = table.header;
    dictionary.entries.reserve(table.rows.size());
    for (const auto& record : table.rows) {
        DictionaryEntry entry = read_record(table, columns, record);
        entry.cells = record;
        dictionary.entries.push_back(std::move(entry));
    }
    check_entries(dictionary.entries, reading_is_valid);
    return dictionary;
}

void save_dictionary(const fs::path& path, const Dictionary& dictionary) {
    csv::Table table;
    table.header = dictionary.header;
    const Columns columns = columns_of(table);
    if (columns.text < 0 || columns.braille < 0 || columns.type < 0)
        throw InvalidValueError("CSV must contain columns: text, braille, type");
    std::vector<csv::Record> records = {dictionary.header};
    records.reserve(dictionary.entries.size() + 1);
    for (const auto& e : dictionary.entries) {
        // The comparison is with the record as read, not with its raw cells: a text cell " a "
        // still matches the entry text "a", so its spaces go back to the file, as does an unknown
        // type.
        const DictionaryEntry as_read = read_record(table, columns, e.cells);
        // An entry without cells is new and needs the three columns set, even when its values are
        // blank.
        if (!e.cells.empty() && as_read.text == e.text && as_read.braille == e.braille &&
            as_read.entry_type == e.entry_type) {
            records.push_back(e.cells);
            continue;
        }
        csv::Record record = e.cells;
        // A short record grows to the header's width so that the three positions exist. Under 5
        // columns, 2 cells become 5, while 7 stay 7 and lose nothing.
        record.resize(std::max(record.size(), dictionary.header.size()));
        record[static_cast<std::size_t>(columns.text)] = e.text;
        record[static_cast<std::size_t>(columns.braille)] = e.braille;
        record[static_cast<std::size_t>(columns.type)] = e.entry_type;
        records.push_back(std::move(record));
    }
    file_io::create_directories(path.parent_path());
    file_io::write_atomically(path, csv::format(records));
}

// The first problem found is the one reported. A General entry has only its text checked.
EntryProblem check_entry(const DictionaryEntry& entry, const ReadingCheck& reading_is_valid) {
    if (text::trim(entry.text).empty()) return EntryProblem::EmptySource;
    if (entry.entry_type == BOPOMOFO && !reading_is_valid(entry.braille)) return EntryProblem::InvalidReading;
    if (entry.entry_type == BRAILLE) {
        // Accepts U+2800 to U+28FF, so an ordinary space is refused. Empty braille passes, as the
        // loop has nothing to test.
        for (char32_t c : text::to_u32(entry.braille))
            if (c < FIRST_CELL || c >= FIRST_CELL + 256) return EntryProblem::NotBraille;
    }
    return EntryProblem::None;
}

void check_entries(Entries& entries, const ReadingCheck& reading_is_valid) {
    std::set<std::string> applied;
    for (auto& e : entries) {
        e.problem = check_entry(e, reading_is_valid);
        // A flawed entry must not claim its text, so the insertion comes second. For three entries
        // "a", the first with a bad reading, the problems are InvalidReading, None and
        // DuplicateSource.
        if (e.problem == EntryProblem::None && !applied.insert(e.text).second)
            e.problem = EntryProblem::DuplicateSource;
    }
}

bool source_exists(const Entries& entries, const std::string& text, int exclude) {
    // Flagged entries count here too, unlike in check_entries. The default exclude, -1, matches no
    // index, so every entry is compared.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (static_cast<int>(i) != exclude && entries[i].text == text) return true;
    return false;
}

}  // namespace kelvaro::dictionary_entries
