// PEF and the proof copy from any name, braille and print text: each is
// well-formed XML holding only characters XML 1.0 allows, whatever the page
// setup.
#include <cstdlib>

#include <pugixml.hpp>

#include "base/unicode_text.h"
#include "fuzz/fuzz_support.h"
#include "output/document_export.h"
#include "output/xml_text.h"

namespace {

void check_xml(const std::string& bytes) {
    // Only XML characters, in valid UTF-8.
    if (kelvaro::text::find_invalid_utf8(bytes)) std::abort();
    for (char32_t c : kelvaro::text::to_u32(bytes))
        if (!kelvaro::xml_text::is_xml_char(c)) std::abort();
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_doctype)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvaro;
    if (size < 3) return 0;
    // Three bytes of page setup, then the name up to a NUL, the print text
    // up to the next NUL, and the braille: one cell per byte, LF ends a line.
    document_export::PageSetup setup;
    setup.width = 1 + data[0] % 60;
    setup.layout.lines_per_page = data[1] % 40;
    setup.layout.page_numbers = data[2] & 1;
    const std::string_view rest = fuzz::as_bytes(data + 3, size - 3);
    const std::size_t name_end = std::min(rest.find('\0'), rest.size());
    const std::string name(rest.substr(0, name_end));
    std::string_view after = rest.substr(std::min(name_end + 1, rest.size()));
    const std::size_t print_end = std::min(after.find('\0'), after.size());
    const std::string print(after.substr(0, print_end));
    after = after.substr(std::min(print_end + 1, after.size()));
    std::u32string cells;
    for (unsigned char b : after) cells.push_back(b == '\n' ? U'\n' : static_cast<char32_t>(0x2800 + b));

    const document_workspace::Document document{name, print, text::to_utf8(cells)};
    document_export::ProofCopyText proof;
    proof.print = text::find_invalid_utf8(print) ? std::u32string() : text::to_u32(print);
    proof.page_heading = name;  // a translated heading is outside text too
    proof.language = "zh-Hant-TW";
    fuzz::allow_reported_failures([&] {
        check_xml(document_export::render(document, document_export::Format::Pef, setup));
        check_xml(document_export::render(document, document_export::Format::ProofCopy, setup, proof));
    });
    return 0;
}
