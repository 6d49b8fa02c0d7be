#include "translation/internal/louis_translate.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "translation/braille_tables.h"
#include "translation/conversion_types.h"
#include "translation/louis_gate.h"

namespace kelvaro::translate {

namespace {

constexpr char32_t BLANK = BRAILLE_UNICODE_PATTERNS_START;

std::string table_path(const std::string& table_file) { return (braille_tables::tables_dir() / table_file).string(); }

// The cells of a blank and a line feed in tables where both are `space`
// characters that no rule with more than one character takes in next to
// CJK text. In zh-tw.ctb (and the tables it includes) the only rule that
// sees a space drops it before a combining mark; its `word` rules see a
// blank and the start or end of the text alike.
struct BlankCells {
    char32_t space;
    char32_t line_feed;
};
const BlankCells* blank_cells(const std::string& table_file) {
    static const std::pair<std::string, BlankCells> known[] = {{"zh-tw.ctb", {BLANK, BLANK + 0xC0}}};
    for (const auto& [table, cells] : known)
        if (table == table_file) return &cells;
    return nullptr;
}

bool is_blank(char32_t c) { return c == U' ' || c == U'\n'; }

bool is_ascii_lower(char32_t c) { return c >= U'a' && c <= U'z'; }
bool is_ascii_letter(char32_t c) { return is_ascii_lower(c) || (c >= U'A' && c <= U'Z'); }

// A line feed that ends a sentence of lower-case text and starts one of
// letters: no number, capital passage or word goes on across it. The UEB
// tables' rules look no further than the word and its punctuation; only
// passages (capitals, grade 1, emphasis) carry over blanks, and neither a
// lower-case word nor one in capitals and lower case starts or continues
// one.
bool ends_sentence_at(std::u32string_view text, std::size_t i) {
    return i >= 2 && i + 2 < text.size() && text[i] == U'\n' &&
           (text[i - 1] == U'.' || text[i - 1] == U'!' || text[i - 1] == U'?') && is_ascii_lower(text[i - 2]) &&
           is_ascii_letter(text[i + 1]) && is_ascii_lower(text[i + 2]);
}

// See blank_cells: zh-tw.ctb has no rule that sees a line feed between two
// pieces of CJK text.
bool between_cjk_at(std::u32string_view text, std::size_t i) {
    return i >= 1 && i + 1 < text.size() && text[i] == U'\n' && is_cjk_text(text[i - 1]) && is_cjk_text(text[i + 1]);
}

[[noreturn]] void throw_too_long(std::size_t limit) {
    throw conversion::ConversionError(
        conversion::Step::Translation,
        Message{translatable("The text has a passage of more than {limit} characters in one language with no place "
                             "where its braille may be divided. Break it into shorter paragraphs (a line break after "
                             "a sentence) and convert again."),
                {{"limit", std::to_string(limit)}}});
}

using CutRule = bool (*)(std::u32string_view, std::size_t);
CutRule cut_rule(const std::string& table_file) {
    static const std::pair<std::string, CutRule> known[] = {
        {"en-ueb-g1.ctb", ends_sentence_at}, {"en-ueb-g2.ctb", ends_sentence_at}, {"zh-tw.ctb", between_cjk_at}};
    for (const auto& [table, rule] : known)
        if (table == table_file) return rule;
    return nullptr;
}

TranslationResult translate_in_one_call(const std::string& table_file, const std::u32string& text) {
    auto t = louis_gate::translate({table_path(table_file)}, text, nullptr, std::nullopt, louis_gate::DOTS_IO);
    TranslationResult r;
    r.raw.reserve(text.size());
    for (char32_t c : text)
        if (c != U'\0') r.raw.emplace_back(1, c);
    r.braille.reserve(t.cells.size());
    for (auto v : t.cells) r.braille.push_back(BRAILLE_UNICODE_PATTERNS_START + v);
    r.braille_to_raw_pos = std::move(t.braille_to_text);
    r.raw_to_braille_pos = std::move(t.text_to_braille);
    return r;
}

}  // namespace

bool is_cjk_text(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x2FA1F) || (c >= 0x3001 && c <= 0x303F) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
           (c >= 0xFF5B && c <= 0xFF65);
}

bool table_defines(const std::string& table_file, char32_t c) {
    const auto t = louis_gate::translate({table_path(table_file)}, std::u32string(1, c), nullptr, std::nullopt,
                                         louis_gate::DOTS_IO | louis_gate::NO_UNDEFINED);
    return !t.cells.empty();
}

bool may_cut_at(const std::string& table_file, std::u32string_view text, std::size_t i) {
    const CutRule rule = cut_rule(table_file);
    return rule && rule(text, i);
}

bool cuts_between_sentences(const std::string& table_file) { return cut_rule(table_file) == ends_sentence_at; }

std::vector<std::size_t> louis_cuts(const std::string& table_file, std::u32string_view text) {
    std::vector<std::size_t> cuts;
    if (const CutRule rule = cut_rule(table_file))
        for (std::size_t i = 0; i < text.size(); ++i)
            if (rule(text, i)) cuts.push_back(i + 1);
    return cuts;
}

TranslationResult translate_in_calls(const std::string& table_file, const std::u32string& text, std::size_t target,
                                     std::size_t limit) {
    if (text.size() <= target) {
        if (text.size() > limit) throw_too_long(limit);
        return translate_in_one_call(table_file, text);
    }
    // Each call ends at the first cut past `target` characters.
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    std::size_t begin = 0;
    for (std::size_t cut : louis_cuts(table_file, text))
        if (cut - begin >= target) {
            calls.emplace_back(begin, cut);
            begin = cut;
        }
    calls.emplace_back(begin, text.size());
    for (const auto& [from, to] : calls)
        if (to - from > limit) throw_too_long(limit);
    if (calls.size() == 1) return translate_in_one_call(table_file, text);
    TranslationResult result;
    const std::u32string_view view(text);
    for (const auto& [from, to] : calls)
        result += translate_in_one_call(table_file, std::u32string(view.substr(from, to - from)));
    return result;
}

TranslationResult translate(const std::string& table_file, const std::u32string& text) {
    return translate_in_calls(table_file, text, LOUIS_CALL_CHARS, MAX_LOUIS_CALL_CHARS);
}

TranslationResult translate_known_blanks(const std::string& table_file, const std::u32string& text) {
    const BlankCells* cells = blank_cells(table_file);
    if (!cells) return translate(table_file, text);
    TranslationResult result;
    const std::u32string_view view(text);
    std::size_t pending = 0;  // start of the text not translated yet
    for (std::size_t i = 0; i < text.size();) {
        if (!is_blank(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && is_blank(text[end])) ++end;
        // CJK text, or the edge of the text, on both sides of the run.
        if ((i == 0 || is_cjk_text(text[i - 1])) && (end == text.size() || is_cjk_text(text[end]))) {
            if (i > pending) result += translate(table_file, std::u32string(view.substr(pending, i - pending)));
            for (std::size_t k = i; k < end; ++k)
                result += single_token(std::u32string(1, text[k]),
                                       std::u32string(1, text[k] == U' ' ? cells->space : cells->line_feed));
            pending = end;
        }
        i = end;
    }
    if (pending == 0) return translate(table_file, text);
    if (pending < text.size()) result += translate(table_file, std::u32string(view.substr(pending)));
    return result;
}

TranslationResult translate_as_single_token(const std::string& table_file, const std::u32string& text,
                                            const std::u32string& raw) {
    // Cells are already braille, whatever the table would make of them
    // (ja-rokutenkanji.utb, for one, turns them into escape sequences).
    const bool only_cells = !text.empty() && std::all_of(text.begin(), text.end(), [](char32_t c) {
        return c >= BRAILLE_UNICODE_PATTERNS_START && c < BRAILLE_UNICODE_PATTERNS_START + 256;
    });
    if (only_cells) return single_token(raw, text);
    const auto t = louis_gate::translate({table_path(table_file)}, text, nullptr, std::nullopt, louis_gate::DOTS_IO);
    if (text.empty()) return {};
    std::u32string cells;
    cells.reserve(t.cells.size());
    for (auto v : t.cells) cells.push_back(BRAILLE_UNICODE_PATTERNS_START + v);
    return single_token(raw, cells);
}

}  // namespace kelvaro::translate
