#include "storage/dictionary_entries.h"

#include <algorithm>

#include "base/csv.h"
#include "base/file_io.h"
#include "base/unicode_text.h"

namespace fs = std::filesystem;

namespace kelvaro::dictionary_entries {

namespace {

constexpr char32_t FIRST_CELL = 0x2800;  // the blank braille cell
constexpr char32_t TONE_MARKS[] = {U'\u02CA', U'\u02C7', U'\u02CB', U'\u02D9'};

bool is_tone_mark(char32_t c) {
    return std::find(std::begin(TONE_MARKS), std::end(TONE_MARKS), c) != std::end(TONE_MARKS);
}

}  // namespace

std::string normalize_type(const std::string& type) {
    return std::find(ENTRY_TYPES.begin(), ENTRY_TYPES.end(), type) != ENTRY_TYPES.end() ? type : GENERAL;
}

std::string trim_value(const std::string& value, const std::string& entry_type) {
    const std::u32string text = text::to_u32(value);
    std::u32string trimmed = text::trim(text);
    if (entry_type != BOPOMOFO || trimmed.empty()) return text::to_utf8(trimmed);
    // The space right after the last syllable is its first-tone mark, unless
    // that syllable already ends in another tone mark.
    const std::size_t end = text.find_last_not_of(U" \t\r\n\u00A0\u3000\u2028\u2029\f\v");
    const bool closed_by_space = end != std::u32string::npos && end + 1 < text.size() && text[end + 1] == U' ';
    if (closed_by_space && !is_tone_mark(trimmed.back())) trimmed.push_back(U' ');
    return text::to_utf8(trimmed);
}

std::vector<DictionaryEntry> load_entries(const fs::path& path, const ReadingCheck& reading_is_valid) {
    if (!file_io::entry_exists(path)) return {};
    const std::string bytes = file_io::read_bytes(path);
    if (auto bad = text::find_invalid_utf8(bytes)) throw text::Utf8Error(*bad);
    const csv::Table table = csv::parse_table(csv::without_bom(bytes));
    const int text_column = table.column("text");
    const int braille_column = table.column("braille");
    const int type_column = table.column("type");
    std::vector<DictionaryEntry> entries;
    if (text_column < 0) return entries;
    for (const auto& row : table.rows) {
        DictionaryEntry entry;
        entry.text = text::trim(table.cell(row, text_column));
        if (entry.text.empty()) continue;
        entry.entry_type = normalize_type(table.cell(row, type_column));
        entry.braille = trim_value(table.cell(row, braille_column), entry.entry_type);
        if (entry.entry_type == BOPOMOFO && !reading_is_valid(entry.braille)) continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void save_entries(const fs::path& path, const std::vector<DictionaryEntry>& entries) {
    file_io::create_directories(path.parent_path());
    std::vector<csv::Record> records = {{"text", "braille", "type"}};
    records.reserve(entries.size() + 1);
    for (const auto& e : entries) records.push_back({e.text, e.braille, e.entry_type});
    file_io::write_atomically(path, csv::format(records));
}

EntryProblem check_entry(const DictionaryEntry& entry, const ReadingCheck& reading_is_valid) {
    if (text::trim(entry.text).empty()) return EntryProblem::EmptySource;
    if (entry.entry_type == BOPOMOFO && !reading_is_valid(entry.braille)) return EntryProblem::InvalidReading;
    if (entry.entry_type == BRAILLE) {
        for (char32_t c : text::to_u32(entry.braille))
            if (c < FIRST_CELL || c >= FIRST_CELL + 256) return EntryProblem::NotBraille;
    }
    return EntryProblem::None;
}

bool source_exists(const std::vector<DictionaryEntry>& entries, const std::string& text, int exclude) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (static_cast<int>(i) != exclude && entries[i].text == text) return true;
    return false;
}

}  // namespace kelvaro::dictionary_entries
