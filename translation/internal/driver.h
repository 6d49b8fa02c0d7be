#pragma once
// From source text to wrapped braille: runs by language, the user
// dictionary, one liblouis table per run, tokens and lines.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/dictionary_entry.h"
#include "translation/conversion_types.h"
#include "translation/internal/bracket_markers.h"
#include "translation/internal/language_detection.h"
#include "translation/internal/tokens.h"
#include "translation/table_map.h"

namespace kelvaro::driver {

using conversion::PLACEHOLDER_CELL;
using conversion::Progress;  // called after each language run
using conversion::UndefinedCharacter;

// What the settings say of how some marks are written, whatever the table.
struct Writing {
    bool taiwan_numbers = false;  // numbers in Chinese text as Taiwan writes them
    std::u32string bullet = U"\u2838\u2832";
    static Writing of(const conversion::Settings& settings);
};

// The text's language runs as the conversion reads them: detected from
// the Unicode blocks, starting in `interface_language`, among the languages
// that have a table in `tables`. With `taiwan_numbers`, a number in a
// Chinese run that has a Taiwan form stays in it.
language_detection::TextRuns detect_languages(const table_map::TableMap& tables, const std::u32string& text,
                                              const std::string& interface_language, bool taiwan_numbers = false);

// The raw text of a run and its dictionary replacement, cut at the
// dictionary's markers, piece by piece. The two always split alike; a
// mismatch throws std::logic_error rather than lose text.
std::vector<std::pair<bracket_markers::BracketSegment, bracket_markers::BracketSegment>> paired_segments(
    std::u32string_view raw, std::u32string_view replacement);

// Translates the runs of a text (detect_languages, or a piece of them:
// language_detection::DetectedText::between). The text holds no piece
// markers (conversion::prepare_text). The applied entries of `dictionary`
// are substituted first.
// Each run is translated with its language's table from `tables` (the
// "default" one where the language has none). A character the run's table
// does not define is translated with the first table of the map that does
// (the default one first), or written as PLACEHOLDER_CELL and listed in
// `undefined`.
// Blanks that a table is known to translate to one cell are written without
// liblouis (translate::translate_known_blanks); Blanks::Literal sends every
// character, for checking that shortcut.
enum class Blanks { Known, Literal };
translate::TranslationResult translate_runs(const table_map::TableMap& tables, const language_detection::TextRuns& runs,
                                            const dictionary_entries::Entries& dictionary,
                                            const Progress& progress = {},
                                            std::vector<UndefinedCharacter>* undefined = nullptr,
                                            Blanks blanks = Blanks::Known, const Writing& writing = {});

// A translation's (braille text, source text): lines of exactly `width` cells.
std::pair<std::u32string, std::u32string> wrap(translate::TranslationResult result, int width);

}  // namespace kelvaro::driver
