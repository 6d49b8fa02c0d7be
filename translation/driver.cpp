#include "translation/driver.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "base/unicode_text.h"
#include "platform/resource_folder.h"
#include "translation/internal/bracket_markers.h"
#include "translation/internal/language_detection.h"
#include "translation/internal/louis_translate.h"
#include "translation/internal/user_dictionary.h"
#include "translation/zhuyin.h"

namespace kelvaro::driver {

namespace {

bool white_space_only(const std::u32string& s) {
    for (char32_t c : s)
        if (!text::is_white_space(c)) return false;
    return true;
}

}  // namespace

translate::TranslationResult translate_with_language(const table_map::TableMap& tables, const std::u32string& text,
                                                     const dictionary_entries::Entries& entries,
                                                     const std::string& interface_language, const Progress& progress,
                                                     std::vector<UndefinedCharacter>* undefined, Blanks blanks) {
    if (text.empty()) return {};

    std::vector<std::string> languages;
    for (const auto& [code, table] : tables)
        if (code != "default" && !table.empty()) languages.push_back(code);
    const language_detection::LanguageDetector detector(languages, interface_language);
    const auto runs = detector.add_language_switches({text});

    // Prepared once, and kept for the next pieces and conversions while the
    // entries stay the same.
    const auto dictionary = user_dictionary::UserDictionary::prepared(
        entries, platform::resource_path("data/Bopomofo2Braille.csv"), zhuyin::normalize_zhuyin_sequence);
    // A dictionary piece that comes back is translated once per table.
    std::map<std::pair<std::string, std::u32string>, std::u32string> piece_cells;
    std::map<std::string, translate::TranslationResult> switch_blanks;  // by table

    const std::string* default_table = table_map::table_for(tables, table_map::DEFAULT_KEY);
    std::string current = default_table ? *default_table : std::string();
    translate::TranslationResult result;
    bool translated_any = false;
    std::size_t last_piece_tokens = 0;  // tokens of the last piece appended
    std::u32string last_token;
    std::size_t done = 0;

    // Whether a table defines a character, asked of liblouis once per pair.
    std::map<std::pair<std::string, char32_t>, bool> defined;
    auto defines = [&](const std::string& table, char32_t c) {
        const auto key = std::make_pair(table, c);
        auto it = defined.find(key);
        if (it == defined.end()) it = defined.emplace(key, translate::table_defines(table, c)).first;
        return it->second;
    };
    // Where an undefined character is looked up: the default table first,
    // then the other languages' tables.
    std::vector<std::string> fallbacks;
    if (default_table && !default_table->empty()) fallbacks.push_back(*default_table);
    for (const auto& [code, table] : tables)
        if (!table.empty() && std::find(fallbacks.begin(), fallbacks.end(), table) == fallbacks.end())
            fallbacks.push_back(table);
    int lines = 0;  // line feeds before the piece being appended
    auto mend_undefined = [&](translate::TranslationResult& piece, const std::string& table) {
        int line = lines;
        for (std::size_t i = 0; i < piece.raw.size() && i < piece.raw_to_braille_pos.size(); ++i) {
            const std::u32string& token = piece.raw[i];
            if (token == U"\n") ++line;
            const auto [start, end] = piece.cell_span(i);
            // liblouis escapes an undefined character in eight or nine cells;
            // a shorter translation is the table's own.
            if (token.size() != 1 || end - start < 6 || defines(table, token[0])) continue;
            std::u32string cells(1, PLACEHOLDER_CELL);
            bool found = false;
            for (const auto& other : fallbacks)
                if (other != table && defines(other, token[0])) {
                    cells = translate::translate(other, token).braille;
                    found = true;
                    break;
                }
            if (!found && undefined) undefined->push_back({token[0], line + 1});
            piece.replace_token_cells(i, cells);
        }
    };

    auto append = [&](translate::TranslationResult piece) {
        translated_any = true;
        for (const auto& token : piece.raw) lines += token == U"\n";
        last_piece_tokens = piece.raw.size();
        if (!piece.raw.empty()) last_token = piece.raw.back();
        if (result.raw.empty() && result.braille.empty())
            result = std::move(piece);  // the first run: no copy of a whole text's tokens
        else
            result += piece;
    };

    for (const auto& item : runs) {
        if (const auto* marker = std::get_if<language_detection::LanguageSwitch>(&item)) {
            const std::string previous = current;
            current = table_map::table_for_language(tables, language_detection::base_of(marker->lang.value_or("")));
            if (current != previous && translated_any && last_piece_tokens > 0 && !white_space_only(last_token)) {
                // The same call gives the same cells: one per table and conversion.
                auto it = switch_blanks.find(previous);
                if (it == switch_blanks.end())
                    it = switch_blanks.emplace(previous, translate::translate(previous, U" ")).first;
                append(it->second);
            }
            continue;
        }
        const std::u32string& run = std::get<std::u32string>(item);
        const user_dictionary::SubstitutionResult sub = dictionary->apply(run);
        const auto raw_segments = bracket_markers::split_bracket_segments(sub.raw);
        const auto replacement_segments = bracket_markers::split_bracket_segments(sub.replacement);
        const std::size_t pairs = std::min(raw_segments.size(), replacement_segments.size());
        for (std::size_t i = 0; i < pairs; ++i) {
            const auto& raw = raw_segments[i];
            const auto& rep = replacement_segments[i];
            if (raw.atomic != rep.atomic) throw std::runtime_error("atomic not match");
            if (raw.atomic) {
                // An empty replacement gives no token at all.
                if (rep.text.empty()) {
                    append({});
                    continue;
                }
                const auto key = std::make_pair(current, rep.text);
                auto it = piece_cells.find(key);
                if (it == piece_cells.end()) {
                    const std::size_t reported = undefined ? undefined->size() : 0;
                    std::u32string cells;
                    if (std::all_of(rep.text.begin(), rep.text.end(),
                                    [](char32_t c) { return c >= 0x2800 && c <= 0x28FF; })) {
                        cells = translate::translate_as_single_token(current, rep.text, raw.text).braille;
                    } else {
                        // The same cells as one liblouis call on the whole
                        // piece, with characters the table lacks mended like
                        // the text's own.
                        auto piece = translate::translate(current, rep.text);
                        mend_undefined(piece, current);
                        cells = std::move(piece.braille);
                    }
                    // A piece with characters no table defines is looked at
                    // again where it recurs, so that each line is reported.
                    if (undefined && undefined->size() != reported) {
                        append(translate::single_token(raw.text, cells));
                        continue;
                    }
                    it = piece_cells.emplace(key, std::move(cells)).first;
                }
                append(translate::single_token(raw.text, it->second));
            } else {
                auto piece = blanks == Blanks::Literal ? translate::translate(current, rep.text)
                                                       : translate::translate_known_blanks(current, rep.text);
                mend_undefined(piece, current);
                append(std::move(piece));
            }
        }
        done += run.size();
        if (progress) progress(done, text.size());
    }
    if (!translated_any) throw std::runtime_error("No translatable text segments were found.");
    return result;
}

std::pair<std::u32string, std::u32string> translate_and_wrap_both(
    const table_map::TableMap& tables, const std::u32string& text, int width,
    const dictionary_entries::Entries& dictionary, const std::string& interface_language, const Progress& progress,
    std::vector<UndefinedCharacter>* undefined, Blanks blanks) {
    auto result = translate_with_language(tables, text, dictionary, interface_language, progress, undefined, blanks);
    result.trim_token_end_blanks();
    result.bind_word_tokens();
    result.separate_adjacent_brackets();
    return result.wrap(width);
}

}  // namespace kelvaro::driver
