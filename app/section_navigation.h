#pragma once
// The five sections of the main window, in the order F6 cycles them.

#include <array>
#include <string>

namespace kelvaro::section_navigation {

inline constexpr const char* CONVERSION_SECTION = "conversion";
inline constexpr const char* DOCUMENT_LIST_SECTION = "document_list";
inline constexpr const char* VIEW_SECTION = "view";
inline constexpr const char* SOURCE_TEXT_SECTION = "source_text";
inline constexpr const char* BRAILLE_RESULT_SECTION = "braille_result";

inline const std::array<std::string, 5> SECTION_ORDER = {CONVERSION_SECTION, DOCUMENT_LIST_SECTION, VIEW_SECTION,
                                                         SOURCE_TEXT_SECTION, BRAILLE_RESULT_SECTION};

// The section `step` places from `current`, wrapping both ways. Throws
// std::invalid_argument for a name that is not a section.
std::string get_adjacent_section(const std::string& current, int step);

}  // namespace kelvaro::section_navigation
