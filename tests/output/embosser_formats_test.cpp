/*
 * Tests the embosser and proof copy writers by producing output and reading it back with
 * independent parsers. BRF is compared byte for byte; PEF is walked with pugixml and validated
 * against a RELAX NG schema through libxml2; HTML is parsed and flattened into a list of headings
 * and lines. Some tests call the format functions on pages from paging::paginate, others go
 * through document_export with a stored document and a page setup. The helpers that look for
 * faults return an empty string on success, so a failed comparison prints the reason.
 */
#include "output/embosser_formats.h"

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <regex>

#include <gtest/gtest.h>
#include <libxml/relaxng.h>
#include <pugixml.hpp>

#include "base/unicode_text.h"
#include "output/document_export.h"
#include "output/proof_copy.h"
#include "output/xml_text.h"
#include "tests/test_support.h"

using namespace kelvaro;
using kelvaro::testing::read_file;
using kelvaro::testing::TempDir;

namespace {

std::vector<paging::Page> pages_of(const std::vector<std::u32string>& lines, int width, paging::Layout layout) {
    return paging::paginate(lines, width, layout);
}

TEST(BrfTest, TwoPagesInBrailleAscii) {
    // ⠁⠃ / ⠉⠙ on page 1, ⡑⠀ (dot 7 dropped) on page 2.
    const auto pages = pages_of({U"\u2801\u2803", U"\u2809\u2819", U"\u2851\u2800"}, 2, {2, false});
    // Rows end in CR LF and a form feed stands between pages, with none after the last. U+2851
    // loses its dot 7 bit (0x40) and becomes U+2811, which is E; the blank cell after it stays as
    // a trailing space.
    EXPECT_EQ(embosser_formats::format_brf(pages), "AB\r\nCD\r\n\fE \r\n");
    // With no lines the result is empty: not even a line ending or form feed is written.
    EXPECT_EQ(embosser_formats::format_brf(pages_of({}, 40, {})), "");
}

// A document of `count` numbered lines of 40 cells.
document_workspace::Document long_document(int count, bool ascii) {
    std::string braille;
    for (int i = 0; i < count; ++i) {
        // The width is counted in code points, since a braille cell takes three bytes in UTF-8.
        // Both forms hold the same 40 cells: U+283F, U+2801, U+2803 are =AB in ASCII braille, and
        // 37 blanks follow.
        std::u32string line(40, U'\u2800');
        line.replace(0, 3, U"\u283F\u2801\u2803");
        braille += text::to_utf8(ascii ? U"=AB" + std::u32string(37, U' ') : line) + "\n";
    }
    return {"Chapter <1> & notes", "text", braille};
}

TEST(PefTest, StructureOfTheFormat) {
    TempDir dir;
    const auto path = dir / "book.pef";
    // With 30 lines at 25 to a page, the second page is partly filled. The 37 blank cells ending
    // each line leave room for the page number on the first row, so numbering adds no rows to the
    // count below.
    document_export::write(long_document(30, false), path, document_export::Format::Pef, {{25, true}, 40});

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(path.c_str()));
    const auto pef = doc.child("pef");
    ASSERT_TRUE(pef);
    EXPECT_STREQ(pef.attribute("xmlns").value(), "http://www.daisy.org/ns/2008/pef");
    EXPECT_STREQ(pef.attribute("version").value(), "2008-1");

    const auto meta = pef.child("head").child("meta");
    EXPECT_STREQ(meta.attribute("xmlns:dc").value(), "http://purl.org/dc/elements/1.1/");
    EXPECT_STREQ(meta.child_value("dc:format"), "application/x-pef+xml");
    // Nothing passed to write fixes the identifier or the date, so their shape is tested instead.
    // The UUID must carry version digit 4 in its third group and a variant digit from 8 to b in
    // its fourth.
    EXPECT_TRUE(
        std::regex_match(meta.child_value("dc:identifier"),
                         std::regex("urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_STREQ(meta.child_value("dc:title"), "Chapter <1> & notes");
    EXPECT_TRUE(std::regex_match(meta.child_value("dc:date"), std::regex("\\d{4}-\\d{2}-\\d{2}")));

    const auto volume = pef.child("body").child("volume");
    EXPECT_EQ(volume.attribute("cols").as_int(), 40);
    EXPECT_EQ(volume.attribute("rows").as_int(), 25);
    // The default of -1 makes a missing rowgap fail; with the usual default of 0 it would look
    // like the expected value.
    EXPECT_EQ(volume.attribute("rowgap").as_int(-1), 0);
    EXPECT_STREQ(volume.attribute("duplex").value(), "false");
    int pages = 0, rows = 0;
    for (const auto& page : volume.child("section").children("page")) {
        ++pages;
        int on_page = 0;
        for (const auto& row : page.children("row")) {
            ++on_page;
            // The row is decoded before it is measured, so that size() counts cells and not UTF-8
            // bytes. A row may be shorter than the 40 columns but not longer.
            const std::u32string cells = text::to_u32(row.child_value());
            EXPECT_LE(cells.size(), 40u);
            for (char32_t c : cells) EXPECT_TRUE(c >= 0x2800 && c <= 0x28FF) << static_cast<unsigned>(c);
        }
        EXPECT_LE(on_page, 25);
        rows += on_page;
    }
    // 30 lines, the page numbers beside the text: 25 + 5 rows.
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(rows, 30);
}

// Collects libxml2's validity messages into a string.
void collect(void* into, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    *static_cast<std::string*>(into) += line;
}

// Why `pef` is not a valid PEF file by the format's schema; empty when it is.
std::string pef_schema_fault(const std::string& pef) {
    // KELVARO_SOURCE_DIR has to be a string literal, because it is joined to the path by literal
    // concatenation.
    const std::string schema = KELVARO_SOURCE_DIR "/tests/output/data/pef.rng";
    std::string fault;
    xmlRelaxNGParserCtxtPtr parser = xmlRelaxNGNewParserCtxt(schema.c_str());
    xmlRelaxNGPtr grammar = xmlRelaxNGParse(parser);
    // The parser context is needed just to build the grammar, so it goes before the early return
    // and both outcomes release it.
    xmlRelaxNGFreeParserCtxt(parser);
    if (!grammar) return "the schema does not compile";
    // XML_PARSE_NONET keeps the parser off the network. The name out.pef labels messages; no such
    // file is opened.
    xmlDocPtr doc = xmlReadMemory(pef.data(), static_cast<int>(pef.size()), "out.pef", nullptr, XML_PARSE_NONET);
    if (!doc) {
        fault = "not well-formed";
    } else {
        xmlRelaxNGValidCtxtPtr validator = xmlRelaxNGNewValidCtxt(grammar);
        // Errors and warnings go to the same collector, so a mere warning also makes the result
        // non-empty and fails a test that expects a valid file.
        xmlRelaxNGSetValidErrors(validator, collect, collect, &fault);
        // The validator returns 0 for a valid document, a positive value for an invalid one and a
        // negative one for an internal error. The fallback text keeps a nonzero result without a
        // message from passing as valid.
        if (xmlRelaxNGValidateDoc(validator, doc) != 0 && fault.empty()) fault = "invalid";
        xmlRelaxNGFreeValidCtxt(validator);
        xmlFreeDoc(doc);
    }
    // The validator refers to the grammar, so the grammar is freed after it, on the malformed path
    // as well.
    xmlRelaxNGFree(grammar);
    return fault;
}

// What the writer makes, for every shape of document, is valid PEF; and the
// check tells an invalid file from a valid one.
TEST(PefTest, ValidByTheFormatsSchema) {
    // Sixty short lines at 25 to a page span three pages (25, 25 and 10 rows); with 0 lines per
    // page they all land on one.
    const std::string many = [] {
        std::string lines;
        for (int i = 0; i < 60; ++i) lines += "\u283F\u2801\n";
        return lines;
    }();
    struct Case {
        const char* what;
        document_workspace::Document document;
        paging::Layout layout;
    } cases[] = {
        {"no text", {"empty", "", ""}, {25, false}},
        {"one page", {"one", "ab", "\u2801\u2803\n\u2800"}, {25, false}},
        {"pages with numbers", {"many", "x", many}, {25, true}},
        {"no pages", {"endless", "x", many}, {0, false}},
        {"eight dots", {"dots", "x", "\u28FF\u2840"}, {25, false}},
        {"ASCII braille stored", {"ascii", "x", "=AB\n"}, {25, false}},
        {"a title XML forbids", {"a\x01\uFFFE", "x", "\u2801"}, {25, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pef_schema_fault(document_export::render(c.document, document_export::Format::Pef, {c.layout, 40})),
                  "")
            << c.what;
    const std::string valid =
        document_export::render({"t", "x", "\u2801"}, document_export::Format::Pef, {{25, false}, 40});
    // The breakages prove something only if the unbroken file passes, so the test stops here when
    // it does not.
    ASSERT_EQ(pef_schema_fault(valid), "");
    const std::pair<std::string, std::string> breakages[] = {
        {"\u2801</row>", "a</row>"},                           // a print letter on a row
        {"<dc:format>application/x-pef+xml</dc:format>", ""},  // no format
        {" rows=\"25\"", ""},                                  // a volume without its rows
        {"<page>", "<page><page/>"},                           // a page in a page
    };
    // Each edit starts from a fresh copy and leaves the XML well-formed, so the rejection has to
    // come from the schema. The ASSERT catches a fragment the writer no longer produces, which
    // would otherwise make replace throw on npos.
    for (const auto& [from, to] : breakages) {
        std::string broken = valid;
        const auto at = broken.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        broken.replace(at, from.size(), to);
        EXPECT_NE(pef_schema_fault(broken), "") << from;
    }
}

TEST(DocumentExportTest, StoredFormDoesNotMatter) {
    TempDir dir;
    const document_export::PageSetup setup{{25, false}, 40};
    document_export::write(long_document(3, false), dir / "u.brf", document_export::Format::Brf, setup);
    document_export::write(long_document(3, true), dir / "a.brf", document_export::Format::Brf, setup);
    EXPECT_EQ(read_file(dir / "u.brf"), read_file(dir / "a.brf"));
    // Two equal files could still be equally wrong or empty, so the first cells are pinned to
    // known text as well.
    EXPECT_EQ(read_file(dir / "u.brf").substr(0, 5), "=AB  ");
}

TEST(DocumentExportTest, Extensions) {
    EXPECT_EQ(document_export::extension_for(document_export::format_of("kvz")), ".kvz");
    EXPECT_EQ(document_export::extension_for(document_export::format_of("brl")), ".brl");
    EXPECT_EQ(document_export::extension_for(document_export::format_of("brf")), ".brf");
    EXPECT_EQ(document_export::extension_for(document_export::format_of("pef")), ".pef");
}

TEST(ProofCopyTest, PrintLineAboveItsBrailleLinePageByPage) {
    const std::vector<std::u32string> braille = {U"\u2801\u2800", U"\u2803\u2800", U"\u2809\u2800"};
    const std::vector<std::u32string> print = {U"a <b>", U"b & c", U"\u53F0"};
    const std::string html = proof_copy::format_html(paging::paginate(braille, 2, {2, false}), print,
                                                     {"Proof", "Page {page}", "zh-Hant-TW"}, "/nonexistent.ttf");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    ASSERT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
    pugi::xml_document doc;
    // pugixml drops the DOCTYPE by default; parse_doctype keeps it as a node. Parsing also undoes
    // the escaping, so the print lines are compared below as a <b> and b & c.
    ASSERT_TRUE(doc.load_string(html.c_str(), pugi::parse_default | pugi::parse_doctype));
    const auto body = doc.child("html").child("body");
    std::vector<std::string> seen;
    for (const auto& section : body.children("section")) {
        seen.push_back(std::string("h2 ") + section.child_value("h2"));
        for (const auto& div : section.children("div"))
            seen.push_back(std::string(div.attribute("class").value()) + " " + div.child_value());
    }
    const std::vector<std::string> expected = {"h2 Page 1",    "print a <b>",          "braille \u2801\u2800",
                                               "print b & c",  "braille \u2803\u2800", "h2 Page 2",
                                               "print \u53F0", "braille \u2809\u2800"};
    EXPECT_EQ(seen, expected);
    // Empty elements are closed the HTML way, never as <div/>.
    EXPECT_EQ(html.find("/>"), std::string::npos);
}

// Where XML 1.0 forbids a character: the document's own bytes (strict
// UTF-8, XML characters only), then every text and attribute as a parser
// reads it, which turns a reference such as &#01; back into its character.
std::string code_point(char32_t c) {
    // U+, at most eight hex digits and the terminator take 11 bytes, so the buffer holds any
    // value.
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

// Returns the first fault found, or an empty string. The bytes are checked before they are
// decoded. The wording tells where a character was met: "raw U+0001" means it stands in the
// document itself, a bare "U+0001" that a parsed value holds it. A reference such as &#1; passes
// the raw loop, as its own characters are allowed, and shows up after parsing.
std::string xml_fault(const std::string& xml) {
    if (auto bad = text::find_invalid_utf8(xml)) return "not UTF-8 at byte " + std::to_string(*bad);
    for (char32_t c : text::to_u32(xml))
        if (!xml_text::is_xml_char(c)) return "raw " + code_point(c);
    pugi::xml_document doc;
    const auto parsed = doc.load_string(xml.c_str(), pugi::parse_default | pugi::parse_doctype);
    if (!parsed) return std::string("does not parse: ") + parsed.description();
    std::string fault;
    const auto check = [&](const char* value) {
        for (char32_t c : text::to_u32(value))
            if (!xml_text::is_xml_char(c) && fault.empty()) fault = code_point(c);
    };
    // A local class cannot use the enclosing function's variables, so the lambda, which writes to
    // fault, is handed over through a std::function. Returning true keeps the traversal going.
    // Elements have an empty value in pugixml; their text arrives as separate child nodes.
    struct Walker : pugi::xml_tree_walker {
        std::function<void(const char*)> check;
        bool for_each(pugi::xml_node& node) override {
            check(node.value());
            for (const auto& a : node.attributes()) check(a.value());
            return true;
        }
    } walker;
    walker.check = check;
    doc.traverse(walker);
    return fault;
}

// Names and lines with characters XML does not allow: the PEF and the proof
// copy stay well-formed, each such character shown as U+FFFD.
TEST(XmlOutputTest, CharactersXmlForbidsBecomeReplacementCharacters) {
    // The first title is split into two literals because \x01b would be read as one hex escape. In
    // the fourth, \xC3 opens a two-byte sequence that the bracket does not continue, so that byte
    // alone turns into U+FFFD and the bracket stays. Tab and U+1F600 are allowed in XML and come
    // through unchanged.
    struct Case {
        std::string title;
        std::string print;
        std::string expected_title;
    } cases[] = {
        {"a\x01"
         "b",
         "line\x02", "a\uFFFDb"},
        {"\x1f\x0b\x0c", "\x7f is allowed", "\uFFFD\uFFFD\uFFFD"},
        {"a\uFFFE\uFFFF", "x\uFFFEy", "a\uFFFD\uFFFD"},
        {"bad\xC3(", "ok", "bad\uFFFD("},
        {"tab\there \U0001F600", "\t", "tab\there \U0001F600"},
    };
    // One braille line is enough, since the cases vary just the title and the print line; all of
    // them share these pages.
    const std::vector<std::u32string> braille = {U"\u2801"};
    const auto pages = paging::paginate(braille, 2, {2, false});
    for (const auto& c : cases) {
        const std::string pef = embosser_formats::format_pef(pages, 2, 2, {c.title, "urn:uuid:x", "2026-01-01"});
        EXPECT_EQ(xml_fault(pef), "") << c.title;
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(pef.c_str()));
        // Being well-formed is not enough: a writer that dropped the character would pass
        // xml_fault too. Reading the title back shows that it was replaced, as in a, U+FFFD, b.
        EXPECT_EQ(std::string(doc.child("pef").child("head").child("meta").child_value("dc:title")), c.expected_title);

        const std::string html =
            proof_copy::format_html(pages, {text::to_u32(c.print)}, {c.title, "Page {page}", "en"}, "/nonexistent.ttf");
        EXPECT_EQ(xml_fault(html), "") << c.title;
        pugi::xml_document page;
        ASSERT_TRUE(page.load_string(html.c_str(), pugi::parse_default | pugi::parse_doctype));
        EXPECT_EQ(std::string(page.child("html").child("head").child_value("title")), c.expected_title);
    }
    // Print lines come from the text as code points: forbidden ones are
    // replaced there too.
    const std::string html =
        proof_copy::format_html(pages, {U"a\u0001\uFFFEb"}, {"t", "Page {page}", "en"}, "/nonexistent.ttf");
    EXPECT_EQ(xml_fault(html), "");
    // Two forbidden code points in a row give two replacement characters; they are not merged into
    // one.
    EXPECT_NE(html.find("a\uFFFD\uFFFDb"), std::string::npos);
}

}  // namespace
