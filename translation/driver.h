#pragma once
// From source text to wrapped braille: runs by language, the user
// dictionary, one liblouis table per run, tokens and lines.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/dictionary_entry.h"
#include "translation/table_map.h"
#include "translation/tokens.h"

namespace kelvaro::driver {

// Called after each language run with the characters done so far and the
// total, for progress on long texts.
using Progress = std::function<void(std::size_t done, std::size_t total)>;

// A character that no table of the map defines, and the line it is on
// (counted from 1). It is written as PLACEHOLDER_CELL.
struct UndefinedCharacter {
    char32_t code_point;
    int line;
    bool operator==(const UndefinedCharacter&) const = default;
};
// All eight dots: unmistakable on a display; an embosser shows its six-dot
// part, the full cell.
inline constexpr char32_t PLACEHOLDER_CELL = U'\u28FF';

// The text holds no piece markers (conversion::prepare_text). The applied
// entries of `dictionary` are substituted first.
// Each run is translated with its language's table from `tables` (the
// "default" one where the language has none); `interface_language` decides
// the variant a detected language gets. A character the run's table does
// not define is translated with the first table of the map that does (the
// default one first), or written as PLACEHOLDER_CELL and listed in
// `undefined`.
// Blanks that a table is known to translate to one cell are written without
// liblouis (translate::translate_known_blanks); Blanks::Literal sends every
// character, for checking that shortcut.
enum class Blanks { Known, Literal };
translate::TranslationResult translate_with_language(const table_map::TableMap& tables, const std::u32string& text,
                                                     const dictionary_entries::Entries& dictionary,
                                                     const std::string& interface_language,
                                                     const Progress& progress = {},
                                                     std::vector<UndefinedCharacter>* undefined = nullptr,
                                                     Blanks blanks = Blanks::Known);

// (braille text, source text): lines of exactly `width` cells.
std::pair<std::u32string, std::u32string> translate_and_wrap_both(
    const table_map::TableMap& tables, const std::u32string& text, int width,
    const dictionary_entries::Entries& dictionary, const std::string& interface_language, const Progress& progress = {},
    std::vector<UndefinedCharacter>* undefined = nullptr, Blanks blanks = Blanks::Known);

}  // namespace kelvaro::driver
