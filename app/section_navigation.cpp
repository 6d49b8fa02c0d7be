/*
 * Finds the current section by name and steps around the ring from its index.
 */
#include "app/section_navigation.h"

#include <algorithm>
#include <stdexcept>

namespace kelvaro::section_navigation {

std::string get_adjacent_section(const std::string& current, int step) {
    const auto it = std::find(SECTION_ORDER.begin(), SECTION_ORDER.end(), current);
    if (it == SECTION_ORDER.end()) throw std::invalid_argument("unknown section: " + current);
    const int n = static_cast<int>(SECTION_ORDER.size());
    const int index = static_cast<int>(it - SECTION_ORDER.begin());
    // In C++ -1 % 5 is -1, so n is added: index 0 with step -1 gives 4, the last section.
    return SECTION_ORDER[static_cast<std::size_t>(((index + step) % n + n) % n)];
}

}  // namespace kelvaro::section_navigation
