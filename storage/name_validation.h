#pragma once
// The one rule every stored document and dictionary name obeys, and the one
// rule for the list they stand in after a delete.

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelvaro::name_validation {

inline constexpr int MAX_NAME_LENGTH = 16;
#ifdef _WIN32
// A Windows file name cannot hold the others (":" would even name a stream
// of another file).
inline constexpr char32_t INVALID_NAME_CHARS[] = {U'.', U'/', U'\\', U':', U'*', U'?', U'"', U'<', U'>', U'|'};
#else
inline constexpr char32_t INVALID_NAME_CHARS[] = {U'.', U'/', U'\\'};
#endif

// Control characters (C0 including tab and line breaks, DEL, C1) and the
// two noncharacters U+FFFE and U+FFFF: no file system, ZIP reader or XML
// writer takes them all the same way.
bool is_refused_control(char32_t c);
// The first character of the trimmed name that a name may not contain.
std::optional<char32_t> find_invalid_character(const std::string& name);

// The first rule a name breaks, checked on its trimmed text in this order.
enum class NameProblem { None, Empty, TooLong, InvalidCharacter, Reserved };
NameProblem find_name_problem(const std::string& name, const std::set<std::string>& reserved = {});

// Trimmed name, or InvalidValueError with the rule's message. Reserved names
// are compared under case folding.
std::string normalize_base_name(const std::string& name, const std::set<std::string>& reserved = {});

// The name to select once `deleted` is gone from `names`: the one before
// it, or the one after when it was first; none when it was the only one or
// is not in `names`.
std::optional<std::string> neighbour_after_delete(const std::vector<std::string>& names, const std::string& deleted);

}  // namespace kelvaro::name_validation
