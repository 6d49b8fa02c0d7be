// EPUB books: container.xml names the package document, whose spine gives
// the content documents in reading order; each is read as a web page, with
// a blank line between them.
#include <filesystem>
#include <map>

#include "received/internal/html_text.h"
#include "received/internal/readers.h"
#include "received/internal/zip_parts.h"

namespace kelvaro::received {

namespace {

constexpr const char* KIND = "EPUB";

// Returns 0 to 15, or -1 for a character that is no hex digit; part_for tests for the negative
// value before it combines two digits.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A manifest reference is a URL relative to the package document: its
// fragment dropped, %XX escapes undone, "../" resolved.
std::string part_for(const std::string& base_folder, std::string_view href) {
    // The fragment goes before the escapes are undone, so a "%23" in a file name becomes a "#"
    // that stays part of the name. Without a "#", find gives npos and the whole reference is kept.
    href = href.substr(0, href.find('#'));
    std::string decoded;
    for (std::size_t i = 0; i < href.size(); ++i) {
        // Only a "%" with two hex digits after it is an escape: "a%20b" gives 2 * 16 + 0 = 32, a
        // space. Any other "%" is copied as it stands.
        if (href[i] == '%' && i + 2 < href.size() + 0 && hex_digit(href[i + 1]) >= 0 && hex_digit(href[i + 2]) >= 0) {
            decoded += static_cast<char>(hex_digit(href[i + 1]) * 16 + hex_digit(href[i + 2]));
            i += 2;
        } else {
            decoded += href[i];
        }
    }
    // ZIP part names are plain strings with forward slashes, so the path is resolved by its text
    // alone, without touching the disk: "OEBPS/text/" and "../ch1.xhtml" give "OEBPS/ch1.xhtml".
    return std::filesystem::path(base_folder + decoded).lexically_normal().generic_string();
}

}  // namespace

Reading read_epub(std::string_view bytes) {
    ZipParts parts(bytes, KIND);
    const std::string container_part = "META-INF/container.xml";
    const pugi::xml_document container = parse_xml(parts.read(container_part), container_part);
    std::string package_part;
    for (const auto& rootfile : container.child("container").child("rootfiles").children("rootfile")) {
        const std::string_view type = rootfile.attribute("media-type").value();
        // The first rootfile with the package type, or with no type at all, is taken.
        if (type.empty() || type == "application/oebps-package+xml") {
            package_part = rootfile.attribute("full-path").value();
            break;
        }
    }
    if (package_part.empty())
        refuse(translatable("The part \"{part}\" names no package document."), {{"part", container_part}});
    const pugi::xml_document package = parse_xml(parts.read(package_part), package_part);
    const pugi::xml_node root = package.child("package");
    // Keeps the closing slash, so "OEBPS/content.opf" gives "OEBPS/". For a package document at
    // the top, rfind gives npos, npos + 1 wraps to 0, and the folder is empty.
    const std::string folder = package_part.substr(0, package_part.rfind('/') + 1);

    std::map<std::string, std::string> manifest;
    // When two items share an id, the later one replaces the earlier.
    for (const auto& item : root.child("manifest").children("item"))
        manifest[item.attribute("id").value()] = item.attribute("href").value();
    PlainText out;
    std::size_t items = 0;
    for (const auto& itemref : root.child("spine").children("itemref")) {
        if (++items > MAX_SPINE_ITEMS)
            refuse(translatable("The book has more than {count} parts in its reading order."),
                   {{"count", std::to_string(MAX_SPINE_ITEMS)}});
        const auto found = manifest.find(itemref.attribute("idref").value());
        if (found == manifest.end())
            refuse(translatable("The reading order names \"{item}\", which the book does not list."),
                   {{"item", itemref.attribute("idref").value()}});
        // All documents write into the same PlainText; the blank line asked for after the last one
        // is never written, since it waits for more text.
        html_to_text(parts.read(part_for(folder, found->second)), out);
        out.blank_line();
    }
    // Reached with zero items also when the package or spine element is absent, because pugixml
    // gives an empty range for a missing node.
    if (items == 0) refuse(translatable("The book has no reading order."));
    return {out.finish(), {}, {}};
}

}  // namespace kelvaro::received
