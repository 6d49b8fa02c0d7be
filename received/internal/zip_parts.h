#pragma once
// The parts of a ZIP container (DOCX, ODT, EPUB) read from memory within
// the limits of received.h, and the XML among them parsed with pugixml.

#include <zip.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace kelvaro::received {

class ZipParts {
public:
    // `kind` names the format in messages ("DOCX").
    ZipParts(std::string_view bytes, const char* kind);
    bool has(const std::string& name) const;
    // The part's bytes; InvalidValueError when it is missing, damaged or too large.
    std::string read(const std::string& name);
    std::optional<std::string> read_if_present(const std::string& name);

private:
    struct Closer {
        void operator()(zip_t* z) const { zip_discard(z); }
    };
    std::unique_ptr<zip_t, Closer> zip_;
    std::string kind_;
    std::uint64_t total_read_ = 0;
};

// The part's XML; InvalidValueError when it is not well-formed or nests
// elements more deeply than MAX_NESTING. `keep_white_space`: white space
// between elements is text (as in ODF paragraphs).
pugi::xml_document parse_xml(const std::string& xml, const std::string& part, bool keep_white_space = false);

// The element's name without its namespace prefix ("w:p" is "p").
std::string_view local_name(const pugi::xml_node& node);

}  // namespace kelvaro::received
