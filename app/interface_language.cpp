/*
 * Cuts a stored setting at its first "_", "-" or "." and compares the base: "en_US" gives "en",
 * English; "zh_TW" gives "zh", Chinese.
 */
#include "app/interface_language.h"

namespace kelvaro::interface_language {

std::string from_setting(const std::string& lang) {
    const std::string base = lang.substr(0, lang.find_first_of("_-."));
    return base == "en" || base == "EN" || base == "En" ? ENGLISH : CHINESE;
}

const std::vector<Option>& options() {
    static const std::vector<Option> all = {{CHINESE, "\u7e41\u9ad4\u4e2d\u6587"}, {ENGLISH, "English"}};
    return all;
}

}  // namespace kelvaro::interface_language
