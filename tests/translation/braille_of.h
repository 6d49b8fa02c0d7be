#pragma once
// The braille of a whole conversion as UTF-8, as the editors and files hold it.

#include <string>
#include <vector>

#include "base/unicode_text.h"
#include "translation/conversion.h"

namespace kelvaro::testing {

inline std::string braille_of(const std::string& text, const conversion::Settings& settings,
                              std::vector<conversion::UndefinedCharacter>* undefined = nullptr) {
    conversion::Result result = conversion::convert(text::to_u32(text), settings);
    if (undefined) *undefined = std::move(result.undefined);
    return text::to_utf8(result.braille);
}

}  // namespace kelvaro::testing
