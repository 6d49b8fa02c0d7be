/*
 * Checks how format keys map to formats and extensions, and how a document rendered as a proof
 * copy lays out its text. The first test runs a table of keys through parsing and back to key and
 * extension. The second renders a document, parses the HTML again and flattens headings and lines
 * into one list, so a single comparison covers both content and order.
 */
#include "output/document_export.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace kelvaro;
using document_export::Format;

namespace {

// The keys are what menus, --format and file names show; they never change.
TEST(DocumentExportFormat, KeysAndExtensions) {
    struct Case {
        const char* key;
        std::optional<Format> format;
        const char* extension;
    } cases[] = {
        {"kvz", Format::Kvz, ".kvz"},
        {"brl", Format::Brl, ".brl"},
        {"brf", Format::Brf, ".brf"},
        {"pef", Format::Pef, ".pef"},
        {"html", Format::ProofCopy, ".html"},
        {"BRF", std::nullopt, ""},
        {"text", std::nullopt, ""},
        {"txt", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(document_export::parse_format(c.key), c.format) << c.key;
        // An unknown key is reported in two ways: parse_format gives nullopt, format_of throws.
        // The loop moves on here because dereferencing the empty optional below would be
        // undefined.
        if (!c.format) {
            EXPECT_THROW(document_export::format_of(c.key), std::invalid_argument) << c.key;
            continue;
        }
        EXPECT_EQ(document_export::key_of(*c.format), c.key);
        EXPECT_EQ(document_export::extension_for(*c.format), c.extension);
    }
}

TEST(DocumentExportFormat, ProofCopyShowsEachPrintLineAboveItsBrailleLine) {
    // Stored as ASCII braille; the page setup decides the pages.
    const document_workspace::Document document{"Proof", "a\nb\nc", std::string("A\nB\nC\n")};
    // Two lines fit a page, so three lines make pages of two and one. The print text passed in is
    // what appears, not the document's own: the third line shows U+53F0, not c.
    const std::string html =
        document_export::render(document, Format::ProofCopy, {{2, false}, 40},
                                {U"a\nb\n\u53F0", "Page {page}", "zh-Hant-TW", "/nonexistent.ttf"});
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(html.c_str(), pugi::parse_default | pugi::parse_doctype));
    const auto body = doc.child("html").child("body");
    EXPECT_STREQ(body.child_value("h1"), "Proof");
    std::vector<std::string> seen;
    for (const auto& section : body.children("section")) {
        seen.push_back(std::string("h2 ") + section.child_value("h2"));
        for (const auto& div : section.children("div"))
            seen.push_back(std::string(div.attribute("class").value()) + " " + div.child_value());
    }
    const std::vector<std::string> expected = {"h2 Page 1",      "print a",   "braille \u2801", "print b",
                                               "braille \u2803", "h2 Page 2", "print \u53F0",   "braille \u2809"};
    EXPECT_EQ(seen, expected);
}

}  // namespace
