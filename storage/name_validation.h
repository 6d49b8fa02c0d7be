#pragma once
// The one rule every stored document and dictionary name obeys.

#include <set>
#include <string>

namespace kelvaro::name_validation {

inline constexpr int MAX_NAME_LENGTH = 16;
inline constexpr char32_t INVALID_NAME_CHARS[] = {U'.', U'/', U'\\'};

// The first rule a name breaks, checked on its trimmed text in this order.
enum class NameProblem { None, Empty, TooLong, InvalidCharacter, Reserved };
NameProblem find_name_problem(const std::string& name, const std::set<std::string>& reserved = {});

// Trimmed name, or InvalidValueError with the rule's message. Reserved names
// are compared under case folding.
std::string normalize_base_name(const std::string& name, const std::set<std::string>& reserved = {});

}  // namespace kelvaro::name_validation
