/*
 * Checks names and brings them to the form in which they are stored, and picks the list entry to
 * select after a delete. Each check decodes the UTF-8 name to code points and trims it first, so
 * outer white space never counts. find_name_problem reports the first broken rule as a value, and
 * normalize_base_name turns that value into an exception with a translatable message. Nothing is
 * kept between calls except, on Windows, a constant set of device names.
 */
#include "storage/name_validation.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "base/errors.h"
#include "base/unicode_text.h"

namespace kelvaro::name_validation {

namespace {

std::optional<char32_t> first_invalid(const std::u32string& trimmed) {
    for (char32_t c : trimmed)
        if (is_refused_control(c) ||
            std::find(std::begin(INVALID_NAME_CHARS), std::end(INVALID_NAME_CHARS), c) != std::end(INVALID_NAME_CHARS))
            return c;
    return std::nullopt;
}

// The longest result, "U+" with eight hex digits and the terminator, takes 11 of the 16 bytes; a
// tab gives "U+0009".
std::string code_point_label(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

}  // namespace

bool is_refused_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF; }

std::optional<char32_t> find_invalid_character(const std::string& name) {
    return first_invalid(text::trim(text::to_u32(name)));
}

NameProblem find_name_problem(const std::string& name, const std::set<std::string>& reserved) {
    const std::u32string trimmed = text::trim(text::to_u32(name));
    if (trimmed.empty()) return NameProblem::Empty;
    // Counts code points, not bytes: 16 two-byte letters take 32 bytes in UTF-8 and still pass.
    if (trimmed.size() > static_cast<std::size_t>(MAX_NAME_LENGTH)) return NameProblem::TooLong;
    if (first_invalid(trimmed)) return NameProblem::InvalidCharacter;
    const std::string folded = text::case_fold(text::to_utf8(trimmed));
    for (const auto& r : reserved)
        if (text::case_fold(r) == folded) return NameProblem::Reserved;
#ifdef _WIN32
    // Windows gives these names to devices, whatever the extension.
    static const std::set<std::string> devices = [] {
        std::set<std::string> names = {"con", "prn", "aux", "nul"};
        for (char digit = '1'; digit <= '9'; ++digit) {
            names.insert(std::string("com") + digit);
            names.insert(std::string("lpt") + digit);
        }
        return names;
    }();
    // The whole name is enough to compare: "con.txt" was already refused for its dot. "COM1" folds
    // to "com1" and matches, while "com10" does not.
    if (devices.count(folded)) return NameProblem::Reserved;
#endif
    return NameProblem::None;
}

std::string normalize_base_name(const std::string& name, const std::set<std::string>& reserved) {
    std::string normalized = text::to_utf8(text::trim(text::to_u32(name)));
    switch (find_name_problem(name, reserved)) {
    case NameProblem::None: return normalized;
    case NameProblem::Empty: throw InvalidValueError(Message{translatable("Name cannot be empty.")});
    case NameProblem::TooLong:
        throw InvalidValueError(Message{translatable("Name cannot exceed {count} characters."),
                                        {{"count", std::to_string(MAX_NAME_LENGTH)}}});
    case NameProblem::InvalidCharacter: {
        // A control character is invisible: say which one.
        const char32_t c = *find_invalid_character(name);
        if (is_refused_control(c))
            throw InvalidValueError(Message{translatable("Name contains the control character {character}."),
                                            {{"character", code_point_label(c)}}});
        throw InvalidValueError(Message{translatable("Name contains the invalid character \"{character}\"."),
                                        {{"character", text::to_utf8(c)}}});
    }
    case NameProblem::Reserved:
        throw InvalidValueError(Message{translatable("Name '{name}' is reserved."), {{"name", normalized}}});
    }
    return normalized;
}

std::optional<std::string> neighbour_after_delete(const std::vector<std::string>& names, const std::string& deleted) {
    const auto it = std::find(names.begin(), names.end(), deleted);
    // With a single name, std::next below would reach the end and be dereferenced.
    if (it == names.end() || names.size() == 1) return std::nullopt;
    return it == names.begin() ? *std::next(it) : *std::prev(it);
}

}  // namespace kelvaro::name_validation
