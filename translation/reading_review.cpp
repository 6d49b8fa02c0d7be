/*
 * Lists the characters of a text that have other common readings, with the reading the braille
 * gave them and the readings they could have instead. The function review walks the braille and
 * its placed source side by side to recover the readings of Han characters from their cells, then
 * builds one row per occurrence of a flagged character. From a row, spans gives the stretches of
 * context that cover the character, and proposal turns one of them and a chosen reading into a
 * text with its reading. ReadingTable supplies the known readings, both for matching cells and for
 * flagging.
 */
#include "translation/reading_review.h"

#include <algorithm>

#include "base/errors.h"
#include "base/file_io.h"
#include "base/unicode_text.h"
#include "platform/resource_folder.h"
#include "translation/braille_ascii.h"
#include "translation/conversion.h"
#include "translation/internal/bracket_markers.h"
#include "translation/internal/user_dictionary.h"

namespace kelvaro::reading_review {

namespace {

// How far ahead a placed character is looked for in the text: the
// characters without cells between two placed ones are a few at most.
constexpr std::size_t LOOK_AHEAD = 64;

bool is_han(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x2FA1F);
}

// Empty parts are kept, so "a\n" gives "a" and "", and the index of a part stays the number of its
// line; an empty string gives one empty part.
std::vector<std::u32string> split(const std::u32string& s, char32_t sep) {
    std::vector<std::u32string> parts;
    std::size_t start = 0;
    while (start <= s.size()) {
        const std::size_t at = s.find(sep, start);
        if (at == std::u32string::npos) {
            parts.push_back(s.substr(start));
            break;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
    return parts;
}

// Cells with dots 7 and 8 dropped, ASCII braille read as cells: what a
// reading is compared with.
std::u32string six_dot_cells(const std::u32string& braille) {
    std::u32string out;
    out.reserve(braille.size());
    for (char32_t c : braille) {
        if (braille_ascii::is_cell(c)) {
            out.push_back(braille_ascii::FIRST_CELL + ((c - braille_ascii::FIRST_CELL) & 0x3F));
            continue;
        }
        const auto cell = c == U'\n' ? std::nullopt : braille_ascii::cell_of(c);
        out.push_back(cell ? *cell : c);
    }
    return out;
}

// Whether each character of `prepared` is inside a dictionary entry's piece.
std::vector<bool> dictionary_pieces(const std::u32string& prepared, const dictionary_entries::Entries& dictionary) {
    std::vector<bool> inside(prepared.size(), false);
    const auto applied = user_dictionary::UserDictionary::prepared(
        dictionary, platform::resource_path("data/Bopomofo2Braille.csv"), zhuyin::normalize_zhuyin_sequence);
    const std::u32string marked = applied->apply(prepared).raw;
    std::size_t pos = 0;
    bool in_piece = false;
    for (char32_t c : marked) {
        if (c == bracket_markers::OPEN) {
            in_piece = true;
        } else if (c == bracket_markers::CLOSE) {
            in_piece = false;
        } else if (pos < inside.size()) {
            // Each character that is not a marker takes the next position, so OPEN, a, b, CLOSE, c
            // gives true, true, false. The flags fit prepared only while markers are the sole
            // difference between the two strings.
            inside[pos++] = in_piece;
        }
    }
    return inside;
}

// The syllables of `cells`, or empty when they are not syllables only.
std::u32string reading_of(std::u32string_view cells, const zhuyin::SyllableBraille& syllables) {
    std::u32string reading;
    while (!cells.empty()) {
        const auto [syllable, used] = syllables.syllable_at(cells);
        // One stretch that is no syllable discards what was read before it, and returning here
        // also keeps the loop from running on without progress.
        if (used == 0) return {};
        reading += syllable;
        cells.remove_prefix(used);
    }
    return reading;
}

// The cells of one character at `at` of a braille line: a reading the table
// knows for it, or else any syllable; 0 when none starts there.
std::size_t match_at(const std::u32string& line, std::size_t at, const CharacterReadings* known,
                     const zhuyin::SyllableBraille& syllables, bool known_only) {
    // The longest fitting reading wins, since a shorter one may be just its beginning; an empty
    // one never counts. The position may equal the line's length but not exceed it, or compare
    // throws.
    std::size_t best = 0;
    if (known) {
        auto fits = [&](const std::u32string& r) {
            if (r.size() > best && line.compare(at, r.size(), r) == 0) best = r.size();
        };
        fits(known->usual);
        for (const auto& r : known->common) fits(r);
        for (const auto& r : known->rare) fits(r);
    }
    // Any syllable is accepted only at the expected cell; in a search further along, it could
    // match cells that belong to other characters.
    if (best == 0 && !known_only) best = syllables.syllable_at(std::u32string_view(line).substr(at)).second;
    return best;
}

}  // namespace

ReadingTable ReadingTable::load(const std::filesystem::path& path) {
    const std::u32string content = text::to_u32(file_io::read_bytes(path));
    ReadingTable table;
    for (const auto& line : split(content, U'\n')) {
        if (line.empty() || line[0] == U'#') continue;
        const auto columns = split(line, U'\t');
        // A line needs the character, exactly one code point, and its usual reading; the columns
        // of common and rare readings, each separated by spaces, may be missing.
        if (columns.size() < 2 || columns[0].size() != 1) throw InvalidValueError("Bad line in the reading table.");
        CharacterReadings r;
        r.usual = columns[1];
        auto words = [](const std::u32string& s) {
            std::vector<std::u32string> out;
            for (auto& w : split(s, U' '))
                if (!w.empty()) out.push_back(std::move(w));
            return out;
        };
        if (columns.size() > 2) r.common = words(columns[2]);
        if (columns.size() > 3) r.rare = words(columns[3]);
        // emplace keeps the first line of a character that appears twice.
        table.readings_.emplace(columns[0][0], std::move(r));
    }
    return table;
}

const ReadingTable& ReadingTable::program() {
    // Loaded on first use, once for all threads; if loading throws, the next call tries again.
    static const ReadingTable table = load(platform::resource_path("data/readings.tsv"));
    return table;
}

const CharacterReadings* ReadingTable::find(char32_t c) const {
    const auto it = readings_.find(c);
    return it == readings_.end() ? nullptr : &it->second;
}

bool ReadingTable::flagged(char32_t c) const {
    const auto* r = find(c);
    return r && !r->common.empty();
}

std::size_t ReadingTable::flagged_count() const {
    return static_cast<std::size_t>(
        std::count_if(readings_.begin(), readings_.end(), [](const auto& kv) { return !kv.second.common.empty(); }));
}

std::vector<Row> review(const std::u32string& text, const std::u32string& braille, const std::u32string& placed_source,
                        const dictionary_entries::Entries& dictionary, const ReadingTable& table,
                        const zhuyin::SyllableBraille& syllables) {
    const std::u32string prepared = conversion::prepare_text(text);
    const std::vector<bool> in_piece = dictionary_pieces(prepared, dictionary);

    // The reading the braille gives each Han character of the text, found
    // line by line: each placed character is found in the text, and each
    // Han one's cells in its braille line.
    std::vector<std::u32string> reading_at(prepared.size());
    const auto braille_lines = split(six_dot_cells(braille), U'\n');
    const auto placed_lines = split(placed_source, U'\n');
    std::size_t next = 0;  // the first text character not yet placed
    for (std::size_t l = 0; l < placed_lines.size() && l < braille_lines.size(); ++l) {
        const std::u32string& placed = placed_lines[l];
        const std::u32string& cells = braille_lines[l];
        // Steps over the line feed between two lines: for "a\n\nb", next goes from 1 to 2 to 3,
        // where b stands. A braille line that begins in the middle of a text line has no line feed
        // here and leaves next alone.
        if (l > 0 && next < prepared.size() && prepared[next] == U'\n') ++next;
        std::size_t cell = 0;
        for (char32_t c : placed) {
            if (c == U' ') {
                // Blanks are looked for in the text by no one: the
                // conversion adds some, and one found further on would
                // carry the search past the characters before it.
                if (cell < cells.size() && cells[cell] == braille_ascii::FIRST_CELL) ++cell;
                continue;
            }
            std::size_t pos = std::u32string::npos;
            const std::size_t end = std::min(prepared.size(), next + LOOK_AHEAD);
            for (std::size_t k = next; k < end; ++k)
                if (prepared[k] == c) {
                    pos = k;
                    break;
                }
            // A character that is not found leaves next where it was, so the ones after it are
            // still searched for from the same place.
            if (pos != std::u32string::npos) next = pos + 1;
            if (!is_han(c)) {
                // Cells typed as cells are themselves in the braille.
                if (cell < cells.size() && cells[cell] == c) ++cell;
                continue;
            }
            const CharacterReadings* known = table.find(c);
            std::size_t used = match_at(cells, cell, known, syllables, false);
            // After other characters (digits, punctuation, words), their
            // cells are skipped to where this character's reading starts.
            for (std::size_t from = cell + 1; used == 0 && from < cells.size(); ++from)
                if ((used = match_at(cells, from, known, syllables, true)) != 0) cell = from;
            if (used == 0) continue;
            if (pos != std::u32string::npos)
                reading_at[pos] = reading_of(std::u32string_view(cells).substr(cell, used), syllables);
            // The cells are used up even when the character was not found in the text, which keeps
            // the rest of the line in step.
            cell += used;
        }
    }

    std::vector<Row> rows;
    int line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < prepared.size(); ++i) {
        const char32_t c = prepared[i];
        if (c == U'\n') {
            ++line;
            line_start = i + 1;
            continue;
        }
        if (!table.flagged(c)) continue;
        Row row;
        row.line = line;
        row.character = c;
        // The context is the unbroken run of Han characters around i, at most CONTEXT to each
        // side; the flagged character itself ends up at index i - first.
        std::size_t first = i;
        while (first > line_start && i - first < CONTEXT && is_han(prepared[first - 1])) --first;
        std::size_t last = i + 1;
        while (last < prepared.size() && last - i - 1 < CONTEXT && is_han(prepared[last])) ++last;
        row.context = prepared.substr(first, last - first);
        row.context_readings.assign(reading_at.begin() + static_cast<std::ptrdiff_t>(first),
                                    reading_at.begin() + static_cast<std::ptrdiff_t>(last));
        row.at = i - first;
        row.by_dictionary = in_piece[i];
        const CharacterReadings& known = *table.find(c);
        std::vector<std::u32string> all = {known.usual};
        all.insert(all.end(), known.common.begin(), known.common.end());
        all.insert(all.end(), known.rare.begin(), known.rare.end());
        // Candidates keep the order usual, common, rare. Cells that do not read as syllables, the
        // reading already in the braille and repeats are left out; when the braille gave no
        // reading, all the readable ones are offered.
        for (const auto& cells : all) {
            std::u32string r = reading_of(cells, syllables);
            if (!r.empty() && r != row.reading() &&
                std::find(row.others.begin(), row.others.end(), r) == row.others.end())
                row.others.push_back(std::move(r));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// A space is kept between syllables and dropped at the end, so "ㄓㄨㄥ ㄒㄧㄣ " loses only its last
// character; a tone mark gets a space after it unless it ends the reading. An empty reading shows
// as a question mark.
std::string shown(const std::u32string& reading) {
    if (reading.empty()) return "?";
    std::u32string out;
    for (std::size_t i = 0; i < reading.size(); ++i) {
        const char32_t c = reading[i];
        if (c == U' ') {
            if (i + 1 < reading.size()) out.push_back(U' ');
            continue;
        }
        out.push_back(c);
        if (zhuyin::is_tone_mark(c) && i + 1 < reading.size()) out.push_back(U' ');
    }
    return text::to_utf8(out);
}

std::string shown(const std::vector<std::u32string>& readings) {
    std::string out;
    for (const auto& r : readings) out += (out.empty() ? "" : ", ") + shown(r);
    return out;
}

std::string tab_separated(const Row& row) {
    return std::to_string(row.line) + "\t" + text::to_utf8(row.context) + "\t" + shown(row.reading()) + "\t" +
           shown(row.others) + "\t" + (row.by_dictionary ? "dictionary" : "");
}

// Goes from two characters up to the whole context, with the single character last. For three
// characters and row.at = 1 the result is (1,3), (0,2), (0,3), (1,2), the second number being one
// past the last character.
std::vector<std::pair<std::size_t, std::size_t>> spans(const Row& row) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    // Of two spans as long, the one further right first: a character more
    // often starts the word that decides its reading (行長, 重製, 中心).
    for (std::size_t length = 2; length <= row.context.size(); ++length)
        for (std::size_t first = std::min(row.at, row.context.size() - length) + 1; first-- > 0;) {
            if (first + length <= row.at) break;
            out.emplace_back(first, first + length);
        }
    out.emplace_back(row.at, row.at + 1);
    return out;
}

std::optional<Proposal> proposal(const Row& row, std::pair<std::size_t, std::size_t> span,
                                 const std::u32string& chosen) {
    // The span must lie in the context and cover row.at, or the chosen reading would have no place
    // in it.
    if (span.first > row.at || span.second <= row.at || span.second > row.context.size()) return std::nullopt;
    std::u32string reading;
    for (std::size_t i = span.first; i < span.second; ++i) {
        const std::u32string& r = i == row.at ? chosen : row.context_readings[i];
        // The neighbours keep the readings found in the braille, so one whose reading is unknown
        // rules the whole span out.
        if (r.empty()) return std::nullopt;
        reading += r;
    }
    if (!zhuyin::is_valid_reading(text::to_utf8(reading))) return std::nullopt;
    return Proposal{text::to_utf8(row.context.substr(span.first, span.second - span.first)), text::to_utf8(reading)};
}

}  // namespace kelvaro::reading_review
