/*
 * Turns laid-out pages into the contents of a BRF or PEF file, and makes the identifier and date
 * that a PEF's metadata can carry. Both formatters use only the cells of each row and return the
 * whole file as a string. BRF is gathered as one run of cells and converted at the end, while PEF
 * grows as a pugixml tree that is saved once complete.
 */
#include "output/embosser_formats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>

#include <pugixml.hpp>

#include "base/local_time.h"
#include "base/unicode_text.h"
#include "output/xml_text.h"
#include "translation/braille_ascii.h"

namespace kelvaro::embosser_formats {

namespace {

constexpr const char* PEF_NAMESPACE = "http://www.daisy.org/ns/2008/pef";
constexpr const char* DC_NAMESPACE = "http://purl.org/dc/elements/1.1/";
constexpr const char* PEF_MEDIA_TYPE = "application/x-pef+xml";

}  // namespace

std::string format_brf(const std::vector<paging::Page>& pages) {
    // Rows end in LF, pages in FF; the cells then become ASCII in one pass.
    std::u32string cells;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        // Written before every page but the first, so no form feed follows the last page: two
        // one-row pages give row, LF, FF, row, LF.
        if (p > 0) cells.push_back(U'\f');
        for (const auto& row : pages[p].rows) {
            cells += row.cells;
            cells.push_back(U'\n');
        }
    }
    const std::string ascii = text::to_utf8(braille_ascii::to_ascii(cells));
    std::string brf;
    // Room for one added CR per 16 bytes, enough when rows average 15 cells or more; shorter rows
    // only make the string grow again.
    brf.reserve(ascii.size() + ascii.size() / 16);
    for (char c : ascii) {
        if (c == '\n') brf.push_back('\r');
        brf.push_back(c);
    }
    return brf;
}

std::string format_pef(const std::vector<paging::Page>& pages, int cols, int rows, const PefMetadata& metadata) {
    pugi::xml_document doc;
    auto declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";

    auto pef = doc.append_child("pef");
    pef.append_attribute("version") = "2008-1";
    pef.append_attribute("xmlns") = PEF_NAMESPACE;
    auto meta = pef.append_child("head").append_child("meta");
    meta.append_attribute("xmlns:dc") = DC_NAMESPACE;
    meta.append_child("dc:format").text() = PEF_MEDIA_TYPE;
    // pugixml copies the text, so the temporary may go at once. Sanitizing also turns a NUL into
    // U+FFFD, which keeps c_str() from ending the text early.
    meta.append_child("dc:identifier").text() = xml_text::sanitize(metadata.identifier).c_str();
    meta.append_child("dc:title").text() = xml_text::sanitize(metadata.title).c_str();
    meta.append_child("dc:date").text() = xml_text::sanitize(metadata.date).c_str();

    auto volume = pef.append_child("body").append_child("volume");
    // The attributes are kept at 1 or more. They only declare the size: the rows below are neither
    // cut nor padded to match.
    volume.append_attribute("cols") = std::max(cols, 1);
    volume.append_attribute("rows") = std::max(rows, 1);
    volume.append_attribute("rowgap") = 0;
    volume.append_attribute("duplex") = "false";
    auto section = volume.append_child("section");
    for (const auto& page : pages) {
        auto page_node = section.append_child("page");
        for (const auto& row : page.rows)
            page_node.append_child("row").text() = xml_text::sanitize(text::to_utf8(row.cells)).c_str();
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

std::string new_identifier() {
    std::random_device device;
    // Two 32-bit draws fill the halves of the seed, and the clock is mixed in so that a repeating
    // random_device alone does not repeat the seed.
    std::mt19937_64 random(((static_cast<std::uint64_t>(device()) << 32) | device()) ^
                           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    unsigned char bytes[16];
    for (auto& b : bytes) b = static_cast<unsigned char>(random());
    // The upper four bits become 4 and the lower four stay random: 0xAB becomes 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // 32 hex digits, 4 hyphens and the closing NUL make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return std::string("urn:uuid:") + text;
}

std::string today() { return local_time::now("%Y-%m-%d"); }

}  // namespace kelvaro::embosser_formats
