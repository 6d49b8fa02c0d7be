/*
 * Lets tests run the driver's steps on one text without going through conversion::convert. The
 * first helper detects the languages and translates the runs; the second hands that result to
 * driver::wrap.
 */
#pragma once
// A whole text through the driver: detected, then translated (and wrapped),
// as one piece of a conversion is.

#include <string>
#include <utility>
#include <vector>

#include "translation/internal/driver.h"

namespace kelvaro::testing {

// The result is not yet cut into lines. `undefined` may stay null when a test does not ask about
// undefined characters.
inline translate::TranslationResult translate_with_language(
    const table_map::TableMap& tables, const std::u32string& text, const dictionary_entries::Entries& dictionary,
    const std::string& interface_language, const conversion::Progress& progress = {},
    std::vector<conversion::UndefinedCharacter>* undefined = nullptr, driver::Blanks blanks = driver::Blanks::Known) {
    // Empty text gives a default-constructed result and skips detection and translation.
    if (text.empty()) return {};
    return driver::translate_runs(tables, driver::detect_languages(tables, text, interface_language), dictionary,
                                  progress, undefined, blanks);
}

// The braille is the first of the pair. Empty text is still wrapped: at width 10 it gives one line
// of ten blank cells, not an empty string.
inline std::pair<std::u32string, std::u32string> translate_and_wrap_both(
    const table_map::TableMap& tables, const std::u32string& text, int width,
    const dictionary_entries::Entries& dictionary, const std::string& interface_language,
    const conversion::Progress& progress = {}, std::vector<conversion::UndefinedCharacter>* undefined = nullptr,
    driver::Blanks blanks = driver::Blanks::Known) {
    return driver::wrap(
        translate_with_language(tables, text, dictionary, interface_language, progress, undefined, blanks), width);
}

}  // namespace kelvaro::testing
