#pragma once
// The one way through a conversion: Zhuyin symbols in the text mapped to
// braille, translated and wrapped, optionally turned into ASCII braille.
// The window's Convert command, the conversion at save and export time and
// kelvaro-convert all call `convert`. It takes values only: nothing here
// reads the settings or opens a user's dictionary.

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "translation/conversion_types.h"

namespace kelvaro::conversion {

// "U+1F600 (line 3), U+0001 (lines 4, 7)": what the user is told about the
// characters no table defines; empty when there are none. `one_line` and
// `several_lines` place the line numbers ("{lines}") in the user's language.
std::string describe_undefined(const std::vector<UndefinedCharacter>& undefined,
                               std::string_view one_line = "(line {lines})",
                               std::string_view several_lines = "(lines {lines})");

int clamp_width(int width);
// "unicode" or "ascii"; anything else is the default.
std::string normalize_output_mode(const std::string& mode);
// The map's "default" table, or NoTableError.
std::string default_table(const table_map::TableMap& tables);

// The whole conversion. An empty text gives an empty result without any
// check; otherwise NoTableError without a default table and ConversionError
// when a step fails or the dictionary could not be read. A long text is
// shared among worker processes (with the same result); `cancel`, when set,
// ends the work with Cancelled.
Result convert(const std::u32string& text, const Settings& settings, const Progress& progress = {},
               const std::atomic<bool>* cancel = nullptr);
// The text as the pipeline reads it: its own piece markers removed and the
// typed Zhuyin turned into cells (zhuyin::write_typed_zhuyin). Doing it
// twice changes nothing.
std::u32string prepare_text(const std::u32string& text);
// A result's placed source for a reader of print (the proof copy, the
// side-by-side view): Zhuyin typed in `text` shown as typed, not as the
// cells the conversion read in its place.
std::u32string typed_source(const std::u32string& placed_source, const std::u32string& text);
// Every cell turned into its ASCII braille character; line feeds stay.
std::u32string to_ascii(const std::u32string& braille);

}  // namespace kelvaro::conversion
