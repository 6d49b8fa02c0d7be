#pragma once
// Text for the XML and HTML the program writes (PEF, the proof copy).

#include <string>
#include <string_view>

namespace kelvaro::xml_text {

// Whether XML 1.0 allows the character in a document at all.
bool is_xml_char(char32_t c);

// `utf8` with every character XML 1.0 does not allow (controls other than
// tab, LF and CR; U+FFFE, U+FFFF) and every byte that is not UTF-8 replaced
// by U+FFFD, so that what is written is well-formed and the gap is visible.
std::string sanitize(std::string_view utf8);

}  // namespace kelvaro::xml_text
