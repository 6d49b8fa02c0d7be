#include "translation/internal/driver.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "base/unicode_text.h"
#include "platform/resource_folder.h"
#include "translation/internal/bracket_markers.h"
#include "translation/internal/language_detection.h"
#include "translation/internal/louis_translate.h"
#include "translation/internal/taiwan_numbers.h"
#include "translation/internal/user_dictionary.h"
#include "translation/zhuyin.h"

namespace kelvaro::driver {

namespace {

bool white_space_only(const std::u32string& s) {
    for (char32_t c : s)
        if (!text::is_white_space(c)) return false;
    return true;
}

// Characters without a glyph (zero-width space and joiners, variation
// selectors, the soft hyphen) have no braille either: they are left out
// before any table sees them, so that a word around one stays one word.
std::u32string without_ignorables(const std::u32string& run) {
    std::u32string out;
    out.reserve(run.size());
    for (char32_t c : run)
        if (!text::is_default_ignorable(c)) out.push_back(c);
    return out;
}

bool has_ignorables(const std::u32string& run) {
    return std::any_of(run.begin(), run.end(), [](char32_t c) { return c > 0xAC && text::is_default_ignorable(c); });
}

bool is_bullet(char32_t c) { return c == U'\u2022' || c == U'\u2023' || c == U'\u2043' || c == U'\u25E6'; }

// The name dot in Chinese (間隔號) is written as Taiwan writes it: dots 3-6
// with no blank after, where the tables give other cells.
constexpr char32_t NAME_DOT_CELL = U'\u2824';

}  // namespace

std::vector<std::pair<bracket_markers::BracketSegment, bracket_markers::BracketSegment>> paired_segments(
    std::u32string_view raw, std::u32string_view replacement) {
    auto raw_segments = bracket_markers::split_bracket_segments(raw);
    auto replacement_segments = bracket_markers::split_bracket_segments(replacement);
    // The dictionary marks the same pieces in both: a mismatch would lose text.
    if (raw_segments.size() != replacement_segments.size())
        throw std::logic_error("The text and its dictionary replacement split into different pieces.");
    std::vector<std::pair<bracket_markers::BracketSegment, bracket_markers::BracketSegment>> pairs;
    pairs.reserve(raw_segments.size());
    for (std::size_t i = 0; i < raw_segments.size(); ++i) {
        if (raw_segments[i].atomic != replacement_segments[i].atomic)
            throw std::logic_error("A dictionary piece and its replacement are marked differently.");
        pairs.emplace_back(std::move(raw_segments[i]), std::move(replacement_segments[i]));
    }
    return pairs;
}

Writing Writing::of(const conversion::Settings& settings) {
    Writing writing;
    writing.taiwan_numbers = settings.numbers_in_chinese == conversion::NUMBERS_TAIWAN;
    if (conversion::valid_bullet(settings.bullet)) writing.bullet = text::to_u32(settings.bullet);
    return writing;
}

language_detection::TextRuns detect_languages(const table_map::TableMap& tables, const std::u32string& text,
                                              const std::string& interface_language, bool taiwan_numbers) {
    std::vector<std::string> languages;
    for (const auto& [code, table] : tables)
        if (code != table_map::DEFAULT_KEY && !table.empty()) languages.push_back(code);
    language_detection::LanguageDetector detector(languages, interface_language);
    detector.keep_numbers_in_chinese(taiwan_numbers);
    return detector.add_language_switches({text});
}

namespace {

// Translates a text's language runs one after the other into one result:
// each run with its language's table, the dictionary's pieces as single
// tokens, a blank where the table changes, and characters the run's table
// lacks mended from another table of the map.
class RunTranslator {
public:
    RunTranslator(const table_map::TableMap& tables, const dictionary_entries::Entries& entries,
                  std::vector<UndefinedCharacter>* undefined, Blanks blanks, Writing writing);
    void switch_language(const language_detection::LanguageSwitch& marker);
    void translate_run(const std::u32string& run);
    translate::TranslationResult take();

private:
    bool defines(const std::string& table, char32_t c);
    void mend_undefined(translate::TranslationResult& piece, const std::string& table);
    void append(translate::TranslationResult piece);
    void translate_dictionary_piece(const std::u32string& raw, const std::u32string& replacement);
    void translate_text(const std::u32string& text);
    void translate_plain(const std::u32string& text);
    void write_number(const std::u32string& text, std::size_t i, const taiwan_numbers::Number& number);
    std::optional<std::u32string> own_cells(const std::u32string& text, std::size_t i, bool line_start) const;

    const table_map::TableMap& tables_;
    std::vector<UndefinedCharacter>* undefined_;
    Blanks blanks_;
    Writing writing_;
    std::shared_ptr<const user_dictionary::UserDictionary> dictionary_;
    // Where an undefined character is looked up: the default table first,
    // then the other languages' tables.
    std::vector<std::string> fallbacks_;
    // A dictionary piece that comes back is translated once per table.
    std::map<std::pair<std::string, std::u32string>, std::u32string> piece_cells_;
    std::map<std::string, translate::TranslationResult> switch_blanks_;  // by table
    // Whether a table defines a character, asked of liblouis once per pair.
    std::map<std::pair<std::string, char32_t>, bool> defined_;
    std::string current_;       // the table of the run being translated
    std::string current_base_;  // and its language's base code
    bool line_start_ = true;    // nothing but blanks since the last line feed
    translate::TranslationResult result_;
    bool translated_any_ = false;
    std::size_t last_piece_tokens_ = 0;  // tokens of the last piece appended
    std::u32string last_token_;
    int lines_ = 0;  // line feeds before the piece being appended
};

RunTranslator::RunTranslator(const table_map::TableMap& tables, const dictionary_entries::Entries& entries,
                             std::vector<UndefinedCharacter>* undefined, Blanks blanks, Writing writing)
    : tables_(tables),
      undefined_(undefined),
      blanks_(blanks),
      writing_(std::move(writing)),
      // Prepared once, and kept for the next pieces and conversions while
      // the entries stay the same.
      dictionary_(user_dictionary::UserDictionary::prepared(
          entries, platform::resource_path("data/Bopomofo2Braille.csv"), zhuyin::normalize_zhuyin_sequence)) {
    const std::string* default_table = table_map::table_for(tables, table_map::DEFAULT_KEY);
    current_ = default_table ? *default_table : std::string();
    if (default_table && !default_table->empty()) fallbacks_.push_back(*default_table);
    for (const auto& [code, table] : tables)
        if (!table.empty() && std::find(fallbacks_.begin(), fallbacks_.end(), table) == fallbacks_.end())
            fallbacks_.push_back(table);
}

bool RunTranslator::defines(const std::string& table, char32_t c) {
    const auto key = std::make_pair(table, c);
    auto it = defined_.find(key);
    if (it == defined_.end()) it = defined_.emplace(key, translate::table_defines(table, c)).first;
    return it->second;
}

void RunTranslator::mend_undefined(translate::TranslationResult& piece, const std::string& table) {
    int line = lines_;
    for (std::size_t i = 0; i < piece.raw.size() && i < piece.raw_to_braille_pos.size(); ++i) {
        const std::u32string& token = piece.raw[i];
        if (token == U"\n") ++line;
        const auto [start, end] = piece.cell_span(i);
        // liblouis escapes an undefined character in eight or nine cells;
        // a shorter translation is the table's own.
        if (token.size() != 1 || end - start < 6 || defines(table, token[0])) continue;
        std::u32string cells(1, PLACEHOLDER_CELL);
        bool found = false;
        for (const auto& other : fallbacks_)
            if (other != table && defines(other, token[0])) {
                cells = translate::translate(other, token).braille;
                found = true;
                break;
            }
        if (!found && undefined_) undefined_->push_back({token[0], line + 1});
        piece.replace_token_cells(i, cells);
    }
}

void RunTranslator::append(translate::TranslationResult piece) {
    translated_any_ = true;
    for (const auto& token : piece.raw) {
        lines_ += token == U"\n";
        if (token == U"\n")
            line_start_ = true;
        else if (!white_space_only(token))
            line_start_ = false;
    }
    last_piece_tokens_ = piece.raw.size();
    if (!piece.raw.empty()) last_token_ = piece.raw.back();
    if (result_.raw.empty() && result_.braille.empty())
        result_ = std::move(piece);  // the first run: no copy of a whole text's tokens
    else
        result_ += piece;
}

void RunTranslator::switch_language(const language_detection::LanguageSwitch& marker) {
    const std::string previous = current_;
    current_base_ = language_detection::base_of(marker.lang.value_or(""));
    current_ = table_map::table_for_language(tables_, current_base_);
    if (current_ == previous || !translated_any_ || last_piece_tokens_ == 0 || white_space_only(last_token_)) return;
    // The same call gives the same cells: one per table and conversion.
    auto it = switch_blanks_.find(previous);
    if (it == switch_blanks_.end()) it = switch_blanks_.emplace(previous, translate::translate(previous, U" ")).first;
    append(it->second);
}

void RunTranslator::translate_dictionary_piece(const std::u32string& raw, const std::u32string& replacement) {
    // An empty replacement gives no token at all.
    if (replacement.empty()) {
        append({});
        return;
    }
    const auto key = std::make_pair(current_, replacement);
    auto it = piece_cells_.find(key);
    if (it == piece_cells_.end()) {
        const std::size_t reported = undefined_ ? undefined_->size() : 0;
        std::u32string cells;
        if (std::all_of(replacement.begin(), replacement.end(),
                        [](char32_t c) { return c >= 0x2800 && c <= 0x28FF; })) {
            cells = translate::translate_as_single_token(current_, replacement, raw).braille;
        } else {
            // The same cells as one liblouis call on the whole piece, with
            // characters the table lacks mended like the text's own.
            auto piece = translate::translate(current_, replacement);
            mend_undefined(piece, current_);
            cells = std::move(piece.braille);
        }
        // A piece with characters no table defines is looked at again where
        // it recurs, so that each line is reported.
        if (undefined_ && undefined_->size() != reported) {
            append(translate::single_token(raw, cells));
            return;
        }
        it = piece_cells_.emplace(key, std::move(cells)).first;
    }
    append(translate::single_token(raw, it->second));
}

std::optional<std::u32string> RunTranslator::own_cells(const std::u32string& text, std::size_t i,
                                                       bool line_start) const {
    const char32_t c = text[i];
    if (is_bullet(c)) return writing_.bullet;
    // A hyphen that starts a line before a blank marks a list item.
    if (c == U'-' && line_start && i + 1 < text.size() && text[i + 1] != U'\n' && text::is_white_space(text[i + 1]))
        return writing_.bullet;
    if (current_base_ == "zh" && chars::is_name_dot(c)) return std::u32string(1, NAME_DOT_CELL);
    return std::nullopt;
}

void RunTranslator::translate_plain(const std::u32string& text) {
    auto piece = blanks_ == Blanks::Literal ? translate::translate(current_, text)
                                            : translate::translate_known_blanks(current_, text);
    mend_undefined(piece, current_);
    append(std::move(piece));
}

// The text between the characters whose cells are the program's goes to
// the table; those characters become tokens of their own.
void RunTranslator::translate_text(const std::u32string& text) {
    std::size_t from = 0;
    bool line_start = line_start_;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (writing_.taiwan_numbers && current_base_ == "zh" && c >= U'0' && c <= U'9') {
            if (const auto number = taiwan_numbers::number_at(text, i)) {
                if (i > from) translate_plain(text.substr(from, i - from));
                write_number(text, i, *number);
                from = number->end;
                i = number->end - 1;
                line_start = false;
                continue;
            }
        }
        const auto cells = own_cells(text, i, line_start);
        if (c == U'\n')
            line_start = true;
        else if (!text::is_white_space(c))
            line_start = false;
        if (!cells) continue;
        if (i > from) translate_plain(text.substr(from, i - from));
        append(translate::single_token(std::u32string(1, c), *cells));
        from = i + 1;
    }
    if (from == 0)
        translate_plain(text);
    else if (from < text.size())
        translate_plain(text.substr(from));
}

// A number is a unit of its own, with a blank cell before and after it
// where it meets other text, as a number run between Chinese runs gets.
void RunTranslator::write_number(const std::u32string& text, std::size_t i, const taiwan_numbers::Number& number) {
    const bool after_text =
        i > 0 ? !text::is_white_space(text[i - 1]) : translated_any_ && !line_start_ && !white_space_only(last_token_);
    if (after_text) append(translate::single_token(U" ", U"\u2800"));
    append(translate::single_token(text.substr(i, number.end - i), number.cells));
    if (number.end < text.size() && !text::is_white_space(text[number.end]))
        append(translate::single_token(U" ", U"\u2800"));
}

void RunTranslator::translate_run(const std::u32string& run) {
    if (has_ignorables(run)) {
        const std::u32string visible = without_ignorables(run);
        if (visible.empty()) {
            append({});
            return;
        }
        return translate_run(visible);
    }
    const user_dictionary::SubstitutionResult sub = dictionary_->apply(run);
    for (const auto& [raw, rep] : paired_segments(sub.raw, sub.replacement)) {
        if (raw.atomic)
            translate_dictionary_piece(raw.text, rep.text);
        else
            translate_text(rep.text);
    }
}

translate::TranslationResult RunTranslator::take() {
    if (!translated_any_) throw std::runtime_error("No translatable text segments were found.");
    return std::move(result_);
}

}  // namespace

translate::TranslationResult translate_runs(const table_map::TableMap& tables, const language_detection::TextRuns& runs,
                                            const dictionary_entries::Entries& entries, const Progress& progress,
                                            std::vector<UndefinedCharacter>* undefined, Blanks blanks,
                                            const Writing& writing) {
    std::size_t total = 0, done = 0;
    for (const auto& item : runs)
        if (const auto* run = std::get_if<std::u32string>(&item)) total += run->size();
    if (total == 0) return {};
    RunTranslator translator(tables, entries, undefined, blanks, writing);
    for (const auto& item : runs) {
        if (const auto* marker = std::get_if<language_detection::LanguageSwitch>(&item)) {
            translator.switch_language(*marker);
            continue;
        }
        const std::u32string& run = std::get<std::u32string>(item);
        translator.translate_run(run);
        done += run.size();
        if (progress) progress(done, total);
    }
    return translator.take();
}

std::pair<std::u32string, std::u32string> wrap(translate::TranslationResult result, int width) {
    result.trim_token_end_blanks();
    result.bind_word_tokens();
    result.separate_adjacent_brackets();
    return result.wrap(width);
}

}  // namespace kelvaro::driver
