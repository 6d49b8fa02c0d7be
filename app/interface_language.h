#pragma once
// The languages the window can speak, and which one a stored setting means.

#include <string>
#include <vector>

namespace kelvaro::interface_language {

inline constexpr const char* CHINESE = "zh_TW";
inline constexpr const char* ENGLISH = "en";

// English for any English code ("en", "en_US"); Traditional Chinese for
// everything else, the program's first language.
std::string from_setting(const std::string& lang);

struct Option {
    const char* code;
    const char* name;  // in its own language, as language menus show them
};
const std::vector<Option>& options();

}  // namespace kelvaro::interface_language
