/*
 * Parses Zhuyin into syllables and converts between syllables and braille cells. A strict parser
 * handles readings, where each syllable must end in a tone and a space is the first tone; a looser
 * one handles Zhuyin inside running text, where the first tone may be left out. Both produce the
 * same syllable form, which SyllableBraille maps to cells and can read back from them. For running
 * text, write_typed_zhuyin also records which cells came from which typed symbols, and
 * typed_in_place later uses that record, with the same written text, to show the Zhuyin again.
 */
#include "translation/zhuyin.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include <unicode/uchar.h>

#include "base/unicode_text.h"
#include "platform/resource_folder.h"
#include "translation/internal/bracket_markers.h"
#include "translation/internal/mapping_table.h"

namespace kelvaro::zhuyin {

namespace {

constexpr char32_t ER = U'\u3126';  // ㄦ
const std::u32string GENERAL_INITIALS = U"ㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄐㄑㄒ";
// These may stand without a rhyme. The parsers then add ㄦ, so that every syllable they return has
// a rhyme before its tone.
const std::u32string SPECIAL_INITIALS = U"ㄓㄔㄕㄖㄗㄘㄙ";
// Must stay below the two strings it joins, since objects like these are initialized in the order
// of their definitions.
const std::u32string INITIALS = GENERAL_INITIALS + SPECIAL_INITIALS;
const std::u32string FINALS_1 = U"ㄚㄛㄜㄝㄞㄟㄠㄡㄢㄣㄤㄥㄦㄧㄨㄩ";
// Each pair starts with ㄧ, ㄨ or ㄩ, which is also a rhyme by itself in FINALS_1. The parsers
// therefore try pairs first; otherwise ㄨㄢ would be cut after ㄨ.
const std::vector<std::u32string> FINALS_2 = {
    U"ㄧㄚ", U"ㄧㄛ", U"ㄧㄝ", U"ㄧㄞ", U"ㄧㄠ", U"ㄧㄡ", U"ㄧㄢ", U"ㄧㄣ", U"ㄧㄤ", U"ㄧㄥ", U"ㄨㄚ",
    U"ㄨㄛ", U"ㄨㄞ", U"ㄨㄟ", U"ㄨㄢ", U"ㄨㄣ", U"ㄨㄤ", U"ㄨㄥ", U"ㄩㄝ", U"ㄩㄢ", U"ㄩㄣ", U"ㄩㄥ",
};
const std::u32string TONES = U" \u02CA\u02C7\u02CB\u02D9";            // the first tone is a space
const std::u32string TONE_MARKS = U"\u02CA\u02C7\u02CB\u02D9\u02C9";  // ˊˇˋ˙ and ˉ
constexpr char32_t FIRST_TONE_MARK = U'\u02C9';
// Initials that take ㄧ or ㄩ after them; the others sharing their cells never do.
const std::u32string PALATAL_INITIALS = U"ㄐㄑㄒ";

bool in(char32_t c, const std::u32string& set) { return set.find(c) != std::u32string::npos; }

bool is_two_symbol_final(char32_t a, char32_t b) {
    const std::u32string pair{a, b};
    return std::find(FINALS_2.begin(), FINALS_2.end(), pair) != FINALS_2.end();
}

bool printable(char32_t c) {
    // The ordinary space belongs to U_SPACE_SEPARATOR, so it has to be let through before the
    // switch; other spaces, such as U+3000, are escaped.
    if (c == U' ') return true;
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR: return false;
    default: return true;
    }
}

std::string describe(const std::string& message, int index, const std::u32string& snippet) {
    return message + " (index=" + std::to_string(index) + ", around=" + quote_literal(snippet) + ")";
}

[[noreturn]] void fail(const char* message, const std::u32string& seq, std::size_t index) {
    throw ParseError(message, static_cast<int>(index), detail::context(seq, static_cast<int>(index)));
}

}  // namespace

// The base class is initialized first, so describe reads the message and the snippet before they
// are moved into the members.
ParseError::ParseError(std::string message, int index, std::u32string snippet)
    : InvalidValueError(describe(message, index, snippet)),
      message_(std::move(message)),
      index_(index),
      snippet_(std::move(snippet)) {}

std::string quote_literal(const std::u32string& text) {
    const bool has_single = text.find(U'\'') != std::u32string::npos;
    const bool has_double = text.find(U'"') != std::u32string::npos;
    // Double quotes are used only when they save escaping: text with just a single quote is put in
    // double quotes, while text with both kinds gets single quotes and its own single quotes are
    // escaped.
    const char32_t quote = has_single && !has_double ? U'"' : U'\'';
    std::string out(1, static_cast<char>(quote));
    for (char32_t c : text) {
        // The longest escape, \U with eight digits, takes 11 bytes with its final zero.
        char buf[16];
        if (c == quote || c == U'\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c == U'\t') {
            out += "\\t";
        } else if (c == U'\n') {
            out += "\\n";
        } else if (c == U'\r') {
            out += "\\r";
        } else if (printable(c)) {
            out += text::to_utf8(c);
        } else {
            if (c < 0x100)
                std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(c));
            else if (c < 0x10000)
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            else
                std::snprintf(buf, sizeof buf, "\\U%08x", static_cast<unsigned>(c));
            out += buf;
        }
    }
    out.push_back(static_cast<char>(quote));
    return out;
}

namespace detail {

std::u32string insert_er_for_special_initials(const std::u32string& text) {
    std::u32string out;
    out.reserve(text.size() + 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        out.push_back(text[i]);
        // ㄓˋ becomes ㄓㄦˋ. A special initial at the very end gets no ㄦ, because no tone follows it,
        // and normalize_zhuyin_sequence then reports the missing rhyme.
        if (in(text[i], SPECIAL_INITIALS) && i + 1 < text.size() && in(text[i + 1], TONES)) out.push_back(ER);
    }
    return out;
}

std::u32string context(const std::u32string& text, int index, int radius) {
    const long n = static_cast<long>(text.size());
    // Signed arithmetic, so that an index smaller than the radius goes below zero and is clamped
    // instead of wrapping. With radius 8, index 10 in 30 characters gives [2, 18), and index 2 in
    // 5 characters gives the whole text. An index equal to the length is allowed and gives the
    // last characters.
    const long start = std::max(0L, static_cast<long>(index) - radius);
    const long end = std::min(n, static_cast<long>(index) + radius);
    if (start >= end) return {};
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

}  // namespace detail

std::vector<std::u32string> normalize_zhuyin_sequence(const std::u32string& input) {
    // Runs before ㄦ is inserted, so an index reported here counts in the input itself; the later
    // errors count in `seq`, from which their snippets are also cut.
    for (std::size_t i = 0; i < input.size(); ++i)
        if (input[i] != U' ' && text::is_white_space(input[i]))
            fail("只允許使用半形空白作為一聲；不允許其他空白字元", input, i);

    const std::u32string seq = detail::insert_er_for_special_initials(input);
    std::vector<std::u32string> syllables;
    std::size_t pos = 0;
    while (pos < seq.size()) {
        const std::size_t start = pos;
        if (in(seq[pos], TONES)) fail("音節不能以聲調開頭", seq, pos);
        // The initial is optional. If the text ends right after it, the bounds tests below fail in
        // turn and the missing rhyme is reported at the end of `seq`.
        if (in(seq[pos], INITIALS)) ++pos;
        if (pos + 1 < seq.size() && is_two_symbol_final(seq[pos], seq[pos + 1]))
            pos += 2;
        else if (pos < seq.size() && in(seq[pos], FINALS_1))
            ++pos;
        else
            fail("缺少或不合法的韻母", seq, pos);
        // The first tone is never assumed here: "ㄨㄢ" is refused, while "ㄨㄢ " is one syllable of
        // three characters.
        if (pos >= seq.size()) fail("缺少聲調（若是一聲，必須有空白）", seq, pos);
        if (!in(seq[pos], TONES)) fail("缺少或不合法的聲調（若是一聲，必須有空白）", seq, pos);
        ++pos;
        syllables.push_back(seq.substr(start, pos - start));
    }
    return syllables;
}

bool is_valid_reading(const std::string& reading) {
    try {
        // Only whether it throws matters, so the syllables are dropped. An empty sequence passes,
        // as the loop has nothing to refuse.
        normalize_zhuyin_sequence(text::to_u32(reading));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Unlike TONES this has no space, so in running text a space ends a run of Zhuyin instead of
// marking the first tone.
bool is_tone_mark(char32_t c) { return in(c, TONE_MARKS); }

bool is_zhuyin_symbol(char32_t c) { return in(c, INITIALS) || in(c, FINALS_1); }

SyllableBraille::SyllableBraille(const std::filesystem::path& table) {
    const csv::Table rows = mapping_table::read_table(table, {"Bopomofo", "Braille"});
    for (const auto& row : rows.rows) {
        auto from = mapping_table::cell(rows, row, "Bopomofo");
        auto to = mapping_table::cell(rows, row, "Braille");
        if (from.empty()) continue;
        // Only rows with a single cell can be read back, so only they enter the three reverse
        // lists; a row with more cells serves the forward direction alone. Whatever is neither an
        // initial nor a tone counts as a rhyme, including the two-symbol ones. These lists keep
        // the order of the table.
        if (to.size() == 1) {
            if (from.size() == 1 && in(from[0], INITIALS))
                initials_.emplace_back(to[0], from);
            else if (from.size() == 1 && in(from[0], TONES))
                tones_.emplace_back(to[0], from[0]);
            else
                finals_.emplace_back(to[0], from);
        }
        to_cells_.emplace_back(std::move(from), std::move(to));
    }
    // Puts a combined rhyme such as ㄨㄢ ahead of the ㄨ it starts with.
    bracket_markers::sort_longest_first(to_cells_);
}

const SyllableBraille& SyllableBraille::program() {
    // Built on the first call, and by one thread only if several arrive together. If reading the
    // table throws, the next call tries again.
    static const SyllableBraille table(platform::resource_path("data/Bopomofo2Braille.csv"));
    return table;
}

std::u32string SyllableBraille::cells(const std::u32string& syllable) const {
    return bracket_markers::mapping(syllable, to_cells_);
}

std::pair<std::u32string, std::size_t> SyllableBraille::syllable_at(std::u32string_view cells) const {
    // The first tone is returned as a space, so a missing tone needs nullopt to be told apart from
    // it.
    auto tone_of = [&](std::size_t i) -> std::optional<char32_t> {
        if (i >= cells.size()) return std::nullopt;
        for (const auto& [cell, tone] : tones_)
            if (cell == cells[i]) return tone;
        return std::nullopt;
    };
    // Rhymes sharing a cell (ㄟ and ㄧㄛ): the one-symbol rhyme, unless the
    // initial needs ㄧ or ㄩ after it.
    auto final_of = [&](std::size_t i, bool palatal) -> std::u32string {
        std::u32string found;
        if (i >= cells.size()) return found;
        for (const auto& [cell, rhyme] : finals_) {
            if (cell != cells[i]) continue;
            const bool front = rhyme[0] == U'ㄧ' || rhyme[0] == U'ㄩ';
            // The first match is kept until a better one comes. After a palatal initial a rhyme
            // starting with ㄧ or ㄩ replaces it, so the cell of ㄟ and ㄧㄛ gives ㄧㄛ; otherwise a
            // shorter rhyme replaces it, and the same cell gives ㄟ.
            if (found.empty() || (palatal && front) || (!palatal && rhyme.size() < found.size())) found = rhyme;
        }
        return found;
    };
    if (cells.empty()) return {};
    std::u32string initial;
    bool shared = false;  // ㄍ and ㄐ share a cell: the rhyme tells which
    for (const auto& [cell, symbol] : initials_)
        if (cell == cells[0]) {
            shared = !initial.empty();
            // A palatal initial wins whatever the order of the rows, so the code below can test
            // the palatal reading first and fall back from it.
            if (initial.empty() || in(symbol[0], PALATAL_INITIALS)) initial = symbol;
        }
    if (!initial.empty()) {
        std::u32string rhyme = final_of(1, in(initial[0], PALATAL_INITIALS));
        const bool front = !rhyme.empty() && (rhyme[0] == U'ㄧ' || rhyme[0] == U'ㄩ');
        // The palatal reading needs a rhyme in ㄧ or ㄩ. If the cell of ㄍ and ㄐ is followed by one
        // that means only ㄚ, the initial changes to ㄍ, and the rhyme is looked up again because
        // its choice depended on the initial.
        if (shared && !front) {
            for (const auto& [cell, symbol] : initials_)
                if (cell == cells[0] && !in(symbol[0], PALATAL_INITIALS)) initial = symbol;
            rhyme = final_of(1, false);
        }
        const auto tone = tone_of(2);
        if (rhyme.empty() || !tone) return {};
        std::u32string syllable = initial;
        // A special initial alone is written with the ㄦ cell.
        if (!(rhyme == U"ㄦ" && in(initial[0], SPECIAL_INITIALS))) syllable += rhyme;
        syllable.push_back(*tone);
        // Three cells are used even when ㄦ was left out of the syllable: the cells of ㄓ, ㄦ and ˋ
        // give ㄓˋ, which has two characters.
        return {syllable, 3};
    }
    // Reached only when the first cell is no initial's, so the syllable is a rhyme and a tone, two
    // cells in all.
    const std::u32string rhyme = final_of(0, false);
    if (rhyme.empty()) return {};
    const auto tone = tone_of(1);
    if (!tone) return {};
    return {rhyme + std::u32string(1, *tone), 2};
}

namespace {

// The syllables of a typed run, each with how many characters it was typed
// with; empty when the run is not syllables (see typed_syllables).
std::vector<std::pair<std::u32string, std::size_t>> parse_typed_run(std::u32string_view run) {
    std::vector<std::pair<std::u32string, std::size_t>> syllables;
    bool marked = false;
    std::size_t pos = 0;
    while (pos < run.size()) {
        const std::size_t start = pos;
        std::u32string syllable;
        if (in(run[pos], INITIALS)) syllable.push_back(run[pos++]);
        if (pos + 1 < run.size() && is_two_symbol_final(run[pos], run[pos + 1])) {
            syllable.append(run.substr(pos, 2));
            pos += 2;
        } else if (pos < run.size() && in(run[pos], FINALS_1)) {
            syllable.push_back(run[pos++]);
        } else if (!syllable.empty() && in(syllable[0], SPECIAL_INITIALS)) {
            syllable.push_back(ER);
        } else {
            return {};
        }
        if (pos < run.size() && is_tone_mark(run[pos])) {
            // Both ˉ and a missing mark become the space that stands for the first tone, so the
            // result has the form SyllableBraille::cells takes.
            syllable.push_back(run[pos] == FIRST_TONE_MARK ? U' ' : run[pos]);
            marked = true;
            ++pos;
        } else {
            syllable.push_back(U' ');
        }
        // The count covers typed characters only, not the ㄦ or space added here. ㄓㄨㄥㄨㄣˊ gives "ㄓㄨㄥ
        // " with 3 and "ㄨㄣˊ" with 3.
        syllables.emplace_back(std::move(syllable), pos - start);
    }
    // Without a mark, ㄨㄢ passes as one syllable of two symbols. ㄓ alone is too short and ㄓㄔ is two
    // syllables, so both are refused and the caller treats them as single symbols.
    if (!marked && !(syllables.size() == 1 && run.size() >= 2)) return {};
    return syllables;
}

}  // namespace

std::vector<std::u32string> typed_syllables(std::u32string_view run) {
    std::vector<std::u32string> out;
    for (auto& [syllable, typed] : parse_typed_run(run)) out.push_back(std::move(syllable));
    return out;
}

std::u32string write_typed_zhuyin(const std::u32string& text, const SyllableBraille& syllables,
                                  const std::function<std::u32string(char32_t)>& symbol,
                                  std::vector<TypedPiece>* pieces) {
    std::u32string out;
    out.reserve(text.size());
    auto add = [&](const std::u32string& cells, std::u32string typed) {
        // The position is taken before the cells are appended. Pieces therefore come out in order
        // and never overlap, which typed_in_place relies on; one without cells is not recorded, as
        // it has no place in the result.
        if (pieces && !cells.empty()) pieces->push_back({out.size(), out.size() + cells.size(), std::move(typed)});
        out += cells;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (!is_zhuyin_symbol(text[i]) && !is_tone_mark(text[i])) {
            out.push_back(text[i++]);
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && (is_zhuyin_symbol(text[end]) || is_tone_mark(text[end]))) ++end;
        // Only a view: `text` has to stay unchanged while the run and its parts are in use.
        const std::u32string_view run(text.data() + i, end - i);
        const auto parsed = parse_typed_run(run);
        if (parsed.empty()) {
            for (char32_t c : run) add(symbol(c), std::u32string(1, c));
        } else {
            std::size_t from = 0;
            // The typed counts add up to the length of the run, so `from` walks through it without
            // gaps and each piece gets exactly the characters it came from.
            for (const auto& [syllable, typed] : parsed) {
                add(syllables.cells(syllable), std::u32string(run.substr(from, typed)));
                from += typed;
            }
        }
        i = end;
    }
    return out;
}

std::u32string typed_in_place(const std::u32string& placed, const std::u32string& written,
                              const std::vector<TypedPiece>& pieces) {
    if (pieces.empty()) return placed;
    // The characters without cells between two placed ones are a few at most.
    constexpr std::size_t LOOK_AHEAD = 64;
    std::u32string out;
    out.reserve(placed.size());
    std::size_t next = 0;                      // the first character of `written` not yet placed
    std::size_t piece = 0;                     // the first piece not yet passed
    std::size_t shown = std::u32string::npos;  // the last piece shown
    for (char32_t c : placed) {
        // Line breaks and spaces may differ between the two texts, so they are copied without a
        // search. A line break moves `next` only when `written` has one at that very point.
        if (c == U'\n' || c == U' ') {
            if (c == U'\n' && next < written.size() && written[next] == U'\n') ++next;
            out.push_back(c);
            continue;
        }
        std::size_t at = std::u32string::npos;
        for (std::size_t k = next; k < std::min(written.size(), next + LOOK_AHEAD); ++k)
            if (written[k] == c) {
                at = k;
                break;
            }
        // A character not found nearby is copied and `next` stays put, so one that `written` lacks
        // does not lose the place for those after it.
        if (at == std::u32string::npos) {
            out.push_back(c);
            continue;
        }
        next = at + 1;
        while (piece < pieces.size() && pieces[piece].end <= at) ++piece;
        if (piece < pieces.size() && pieces[piece].start <= at) {
            // Say `written` is x, three cells and y, with one piece at [1, 4). x is copied, the
            // first cell brings out the typed Zhuyin, the other two add nothing because `shown`
            // already names the piece, and y at 4 moves past it. Cells split over two lines thus
            // show their Zhuyin once, on the first.
            if (shown != piece) out += pieces[piece].typed;
            shown = piece;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace kelvaro::zhuyin
