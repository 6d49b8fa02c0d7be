/*
 * Builds a single HTML text in which each page is a section with a heading, and each row is a
 * print line above its braille. format_html walks the pages and uses the line index stored in a
 * row to pick the print text. The style sheet carries the font as base64 data, so the font file is
 * read while the page is built and not when it is viewed.
 */
#include "output/proof_copy.h"

#include <sstream>

#include <pugixml.hpp>

#include "base/file_io.h"
#include "base/unicode_text.h"
#include "output/xml_text.h"

namespace kelvaro::proof_copy {

namespace {

std::string base64(const std::string& bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every started group of three bytes gives four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        // Missing bytes count as zero, so the shifts below are the same for a short last group.
        for (std::size_t k = 0; k < 3; ++k) v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // A group of n bytes gives n + 1 digits and then "=": the single byte 0x4D gives 19, 16
        // and two fillers, "TQ==".
        for (std::size_t k = 0; k < 4; ++k) out.push_back(k <= n ? digits[(v >> (18 - 6 * k)) & 0x3F] : '=');
    }
    return out;
}

std::string style_sheet(const std::filesystem::path& font_file) {
    std::string css;
    try {
        // Read before anything is added to `css`, so a failure leaves out the whole font rule and
        // not part of it.
        const std::string font = file_io::read_bytes(font_file);
        css += "@font-face { font-family: 'SimBraille'; src: url(data:font/ttf;base64," + base64(font) + "); }\n";
    } catch (const std::exception&) {
        // No embedded face: the browser's braille font shows the cells.
    }
    css +=
        "body { font-family: sans-serif; margin: 2em; }\n"
        "section { border-top: 1px solid #888; padding-top: 0.5em; margin-bottom: 2em; }\n"
        ".print { white-space: pre; min-height: 1.2em; color: #333; }\n"
        ".braille { font-family: 'SimBraille', 'DejaVu Sans', monospace; white-space: pre; font-size: 150%; "
        "margin-bottom: 0.4em; }\n";
    return css;
}

std::string fill_page(const std::string& heading, int page) {
    std::string out = heading;
    const std::string key = "{page}";
    // Only the first "{page}" is replaced; a heading without one comes back unchanged.
    if (auto at = out.find(key); at != std::string::npos) out.replace(at, key.size(), std::to_string(page));
    return out;
}

}  // namespace

std::string format_html(const std::vector<paging::Page>& pages, const std::vector<std::u32string>& print_lines,
                        const Texts& texts, const std::filesystem::path& font_file) {
    pugi::xml_document doc;
    auto html = doc.append_child("html");
    html.append_attribute("lang") = xml_text::sanitize(texts.language).c_str();
    auto head = html.append_child("head");
    head.append_child("meta").append_attribute("charset") = "utf-8";
    // Every text through xml_text: a name or a line may hold characters XML
    // does not allow.
    const std::string title = xml_text::sanitize(texts.title);
    head.append_child("title").text() = title.c_str();
    // Saving escapes &, < and >, but browsers read a style element without decoding them, so the
    // style sheet must hold none of the three. Base64 uses none.
    head.append_child("style").text() = style_sheet(font_file).c_str();

    auto body = html.append_child("body");
    body.append_child("h1").text() = title.c_str();
    for (const auto& page : pages) {
        auto section = body.append_child("section");
        section.append_child("h2").text() = xml_text::sanitize(fill_page(texts.page_heading, page.number)).c_str();
        for (const auto& row : page.rows) {
            // A row with only the page number, or an index past the print lines, gets an empty
            // print line; the min-height in the style keeps its space.
            const std::u32string print =
                row.line && *row.line < print_lines.size() ? print_lines[*row.line] : std::u32string();
            auto print_node = section.append_child("div");
            print_node.append_attribute("class") = "print";
            print_node.text() = xml_text::sanitize(text::to_utf8(print)).c_str();
            auto braille_node = section.append_child("div");
            braille_node.append_attribute("class") = "braille";
            braille_node.text() = xml_text::sanitize(text::to_utf8(row.cells)).c_str();
        }
    }
    std::ostringstream out;
    out << "<!DOCTYPE html>\n";
    // Raw output adds no indentation of its own. Empty elements get a closing tag because HTML
    // would take a self-closed div as still open.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration | pugi::format_no_empty_element_tags,
             pugi::encoding_utf8);
    out << '\n';
    return out.str();
}

}  // namespace kelvaro::proof_copy
