#include "translation/internal/text_pieces.h"

#include <algorithm>

#include "translation/internal/driver.h"
#include "translation/internal/language_detection.h"
#include "translation/internal/louis_translate.h"

namespace kelvaro::text_pieces {

namespace {

// Tables checked to have no rule that can see across a line feed between
// two CJK characters. zh-tw.ctb's context and correct rules match literal
// strings of Han characters, kana classes, a digit before a fraction, or a
// space before a combining mark; none holds a line feed or matches a CJK
// character after one, and its `word` rules see a line feed and the end of
// the text alike as the end of a word.
const std::vector<std::string> CUT_SAFE_TABLES = {"zh-tw.ctb"};

// An entry whose text holds a line break could match across a cut.
bool dictionary_may_span_lines(const dictionary_entries::Entries& entries) {
    return std::any_of(entries.begin(), entries.end(),
                       [](const auto& e) { return e.applied() && e.text.find_first_of("\r\n") != std::string::npos; });
}

// A paragraph's indent or a line's trailing blanks: `space` characters of
// zh-tw.ctb, which its rules see only before a combining mark.
bool is_indent(char32_t c) { return c == U' ' || c == U'\u3000'; }

// CJK text on both sides of the line feed at `i`, past any indent.
bool between_cjk_text(std::u32string_view run, std::size_t i) {
    std::size_t before = i;
    while (before > 0 && is_indent(run[before - 1])) --before;
    std::size_t after = i + 1;
    while (after < run.size() && is_indent(run[after])) ++after;
    return before > 0 && after < run.size() && translate::is_cjk_text(run[before - 1]) &&
           translate::is_cjk_text(run[after]);
}

}  // namespace

// A line feed is a safe cut when
// 1. the nearest characters before and after it, past blanks and ideographic
//    spaces, are CJK text (Han or CJK punctuation), so no number, word or
//    Zhuyin meets the cut; the blanks themselves are written the same
//    whether the line feed is a cut or not (translate_known_blanks writes
//    blanks between CJK text and the text's edges without liblouis, and an
//    ideographic space is a `space` no rule of the table sees across a line
//    feed), and every line starts its wrapping afresh;
// 2. the whole text's language detection is in the interface language's
//    run there, which is where a piece starts: the detector's state after
//    the next character is then the same with or without the cut;
// 3. that language's table is one of CUT_SAFE_TABLES, so liblouis sees
//    nothing across the line feed, and no switch blank is written there
//    (the run goes on, and a piece starts without one);
// 4. no dictionary entry spans lines.
// Or, in place of 1 to 3, when it ends a sentence of English in a table
// that may be cut there (translate::cuts_between_sentences: a letter on
// both sides), in the run of the language a piece starting with a Latin
// letter is detected in from that letter on: the detector's state after the
// letter is again the same, and a piece starts without a switch blank.
// Wrapping and the token passes start afresh at every line feed.
std::vector<std::size_t> safe_cuts(const language_detection::DetectedText& detected,
                                   const conversion::Settings& settings) {
    std::vector<std::size_t> cuts;
    if (dictionary_may_span_lines(settings.dictionary)) return cuts;
    const std::string start_language = language_detection::base_of(settings.interface_language);
    const std::string table = table_map::table_for_language(settings.tables, start_language);
    const bool cjk_cuts = std::find(CUT_SAFE_TABLES.begin(), CUT_SAFE_TABLES.end(), table) != CUT_SAFE_TABLES.end();

    auto language_of = [&](const language_detection::LanguageSwitch& marker) {
        return language_detection::base_of(marker.lang.value_or(settings.interface_language));
    };
    std::string latin_language = start_language;
    for (const auto& item : driver::detect_languages(settings.tables, U"a", settings.interface_language))
        if (const auto* marker = std::get_if<language_detection::LanguageSwitch>(&item))
            latin_language = language_of(*marker);
    const std::string latin_table = table_map::table_for_language(settings.tables, latin_language);
    const bool sentence_cuts = translate::cuts_between_sentences(latin_table);
    if (!cjk_cuts && !sentence_cuts) return cuts;

    detected.for_each_run(
        [&](const language_detection::LanguageSwitch& marker, std::u32string_view run, std::size_t offset) {
            const std::string language = language_of(marker);
            if (cjk_cuts && language == start_language) {
                for (std::size_t i = 1; i + 1 < run.size(); ++i)
                    if (run[i] == U'\n' && between_cjk_text(run, i)) cuts.push_back(offset + i);
            } else if (sentence_cuts && language == latin_language) {
                for (std::size_t i = 1; i + 1 < run.size(); ++i)
                    if (translate::may_cut_at(latin_table, run, i)) cuts.push_back(offset + i);
            }
        });
    return cuts;
}

std::vector<Piece> plan_pieces(std::size_t size, const std::vector<std::size_t>& cuts, std::size_t target) {
    std::vector<Piece> pieces;
    std::size_t begin = 0;
    for (std::size_t cut : cuts) {
        if (cut < begin || cut - begin < target || size - cut - 1 < target / 2) continue;
        pieces.emplace_back(begin, cut);
        begin = cut + 1;
    }
    pieces.emplace_back(begin, size);
    return pieces;
}

std::u32string_view text_to_send(std::u32string_view text, const Piece& piece) {
    const auto [begin, end] = piece;
    return text.substr(begin, end < text.size() ? end + 2 - begin : end - begin);
}

void Joiner::add(const Piece& piece, conversion::Result r) {
    const auto [begin, end] = piece;
    const int lines = static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(begin),
                                                  text_.begin() + static_cast<std::ptrdiff_t>(end), U'\n')) +
                      1;
    if (end < text_.size()) {
        // The line of the one character sent after the cut.
        r.braille.erase(std::min(r.braille.rfind(U'\n'), r.braille.size()));
        r.placed_source.erase(std::min(r.placed_source.rfind(U'\n'), r.placed_source.size()));
        std::erase_if(r.undefined, [&](const conversion::UndefinedCharacter& u) { return u.line > lines; });
    }
    if (first_) {
        result_.braille = std::move(r.braille);
        result_.placed_source = std::move(r.placed_source);
    } else {
        result_.braille.push_back(U'\n');
        result_.placed_source.push_back(U'\n');
        result_.braille += r.braille;
        result_.placed_source += r.placed_source;
    }
    for (auto u : r.undefined) result_.undefined.push_back({u.code_point, u.line + line_offset_});
    line_offset_ += lines;
    first_ = false;
}

conversion::Result join(std::u32string_view text, const std::vector<Piece>& pieces,
                        std::vector<conversion::Result> results) {
    Joiner joiner(text);
    for (std::size_t i = 0; i < pieces.size() && i < results.size(); ++i) {
        joiner.add(pieces[i], std::move(results[i]));
        results[i] = {};
    }
    return joiner.take();
}

}  // namespace kelvaro::text_pieces
