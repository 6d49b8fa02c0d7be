#pragma once
// What a braille text was made from, as a short string kept beside it: a
// digest of the source text and one of the conversion settings. Braille is
// current when its stamp equals the stamp of the text and settings now.

#include <string>
#include <string_view>

#include "translation/conversion_types.h"

namespace kelvaro::braille_stamp {

// The settings that decide the braille (tables, width, output form,
// language, the dictionary's applied entries), as a digest.
std::string settings_fingerprint(const conversion::Settings& settings);

// "TEXT-DIGEST:SETTINGS-DIGEST" for a UTF-8 text.
std::string make(std::string_view text, std::string_view fingerprint);

bool matches(std::string_view stamp, std::string_view text, std::string_view fingerprint);
// Only the settings' part: for a text known unchanged since the stamp was made.
bool settings_match(std::string_view stamp, std::string_view fingerprint);
// Only the text's part.
bool text_matches(std::string_view stamp, std::string_view text);

// Whether `stamp` has the form `make` gives (a stored one may not).
bool well_formed(std::string_view stamp);

}  // namespace kelvaro::braille_stamp
