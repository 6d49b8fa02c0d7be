#include "storage/name_validation.h"

#include <algorithm>

#include "base/errors.h"
#include "base/unicode_text.h"

namespace kelvaro::name_validation {

std::string normalize_base_name(const std::string& name, const std::set<std::string>& reserved) {
    const std::u32string trimmed = text::trim(text::to_u32(name));
    if (trimmed.empty()) throw InvalidValueError("Name cannot be empty.");
    if (trimmed.size() > static_cast<std::size_t>(MAX_NAME_LENGTH))
        throw InvalidValueError("Name cannot exceed " + std::to_string(MAX_NAME_LENGTH) + " characters.");
    for (char32_t bad : INVALID_NAME_CHARS)
        if (trimmed.find(bad) != std::u32string::npos) throw InvalidValueError("Name contains invalid characters.");
    std::string normalized = text::to_utf8(trimmed);
    const std::string folded = text::case_fold(normalized);
    for (const auto& r : reserved)
        if (text::case_fold(r) == folded) throw InvalidValueError("Name '" + normalized + "' is reserved.");
    return normalized;
}

}  // namespace kelvaro::name_validation
