/*
 * Builds sample files in memory, hands their bytes to read_bytes and compares the plain text, the
 * encoding, the problems or the English refusal message with what is expected. The helpers in the
 * unnamed namespace make the inputs: ICU's converters encode legacy text, libzip packs the parts
 * of DOCX, ODT and EPUB files, and PDFs are assembled as strings. Tests of good files pass their
 * rows through expect_texts, while tests of bad ones go through refusal, which turns an
 * InvalidValueError into its message. The last tests cover the table of formats: lookup by
 * extension or path, and the texts of the file dialog. The constants are initialised from top to
 * bottom, and DOCX_STYLES calls numbered while that happens, so a constant must stand below those
 * it uses.
 */
#include "received/received.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <gtest/gtest.h>
#include <zip.h>

#include "base/file_io.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using namespace kelvaro::received;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// `utf8` in `encoding`, by ICU's converter.
std::string encode(const std::string& utf8, const char* encoding) {
    // One status serves both ICU calls. ICU functions do nothing when it already holds a failure,
    // so after a failed open the conversion returns 0 and the result is empty, with both
    // expectations reporting the encoding's name.
    UErrorCode status = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open(encoding, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << encoding;
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(utf8);
    // Four bytes for each UTF-16 unit hold the longest GB18030 form, and the four extra leave room
    // for a terminator: two Chinese characters get 2 * 4 + 4 = 12 bytes.
    std::string out(static_cast<std::size_t>(u.length()) * 4 + 4, '\0');
    // Returns the length written without the terminator, to which the buffer is cut below. If the
    // buffer were too small, status would hold an overflow error and the expectation after the
    // close would report it.
    const int32_t n =
        ucnv_fromUChars(cnv, out.data(), static_cast<int32_t>(out.size()), u.getBuffer(), u.length(), &status);
    ucnv_close(cnv);
    EXPECT_TRUE(U_SUCCESS(status)) << encoding;
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// A ZIP archive in memory with these entries, as libzip writes them.
std::string zipped(const Entries& entries) {
    // The archive is made as a file, because zip_open takes a path, and is then read back as
    // bytes. The folder is a local, so it lives until the return value has been built.
    TempDir tmp;
    const fs::path path = tmp / "a.zip";
    int err = 0;
    zip_t* za = zip_open(file_io::path_to_utf8(path).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(za, nullptr);
    for (const auto& [name, content] : entries) {
        // The last argument, 0, leaves the buffer with the caller: libzip neither copies nor frees
        // it and reads it when the archive is closed. The entries must therefore stay alive and
        // unchanged until zip_close.
        auto* src = zip_source_buffer(za, content.data(), content.size(), 0);
        EXPECT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    // Closing is what compresses the entries and writes the archive, so it has to come before the
    // file is read back.
    EXPECT_EQ(zip_close(za), 0);
    return kelvaro::testing::read_file(path);
}

// Helvetica is one of the standard 14 PDF fonts, so the object needs no embedded font file and no
// table of widths.
const std::string HELVETICA = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
// A standard Traditional Chinese font, not embedded, by its character
// collection's UCS-2 map and no ToUnicode map, as older PDFs name it.
const std::string MSUNG_LIGHT =
    "<< /Type /Font /Subtype /Type0 /BaseFont /MSung-Light-UniCNS-UCS2-H /Encoding /UniCNS-UCS2-H "
    "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType0 /BaseFont /MSung-Light "
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (CNS1) /Supplement 0 >> /DW 1000 >>] >>";

// A PDF with one page per content stream (`font` as F1), its
// cross-reference table at the right offsets; `encrypt`: an encryption
// dictionary whose user password is not empty.
std::string pdf(const std::vector<std::string>& pages, bool encrypt = false, const std::string& font = HELVETICA) {
    // Objects are numbered by their place in this vector, counting from 1: the catalog is 1, the
    // page tree 2, the font 3, then a page and its content stream in turn. Page i is object 4 + 2i
    // and its stream 5 + 2i, so two pages give the kids "4 0 R 6 0 R ". Pushing an object in
    // between would break these references.
    std::vector<std::string> objects;
    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    objects.push_back(font);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> "
            ">> /Contents " +
            std::to_string(5 + 2 * i) + " 0 R >>");
        // The length counts the bytes of the content alone; the line feed before endstream is
        // outside it.
        objects.push_back("<< /Length " + std::to_string(pages[i].size()) + " >>\nstream\n" + pages[i] + "\nendstream");
    }
    const std::string id = "<00112233445566778899AABBCCDDEEFF>";
    // Must be pushed last, because the trailer refers to this dictionary by the number of objects.
    // The /O and /U entries are strings of 32 bytes, written here as 64 hexadecimal digits.
    if (encrypt)
        objects.push_back("<< /Filter /Standard /V 1 /R 2 /P -4 /O <" + std::string(64, 'A') + "> /U <" +
                          std::string(64, 'B') + "> >>");
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    // Each offset is taken before its object is appended, so it points at the first digit of "N 0
    // obj".
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    // The count is one more than the number of objects, because the table starts with entry 0, the
    // head of the list of free objects.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const auto o : offsets) {
        // A cross-reference entry is exactly 20 bytes, which lets a reader compute where an entry
        // lies; the array has one more for the terminating NUL. The header "%PDF-1.4" and its line
        // feed take 9 bytes, so the first object's entry starts with 0000000009.
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R";
    // The standard security handler mixes the first /ID string into the encryption key, so the
    // trailer gets the pair together with /Encrypt.
    if (encrypt) out += " /Encrypt " + std::to_string(objects.size()) + " 0 R /ID [" + id + " " + id + "]";
    out += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// BT resets the text position to the origin, so y is counted from the bottom of the 792-point page
// and a larger y is higher up. The text goes into the PDF string unescaped, so it must not hold a
// backslash or an unbalanced parenthesis.
std::string text_line(int y, int size, const std::string& text) {
    return "BT /F1 " + std::to_string(size) + " Tf 72 " + std::to_string(y) + " Td (" + text + ") Tj ET\n";
}

// The English message of the InvalidValueError that reading gives, or "".
std::string refusal(std::string_view bytes, Format format, const std::optional<std::string>& encoding = {}) {
    // The reading itself is dropped, and an empty result means that the bytes were accepted. An
    // exception that is not an InvalidValueError leaves this function and fails the test that
    // called it.
    try {
        read_bytes(bytes, format, encoding);
    } catch (const InvalidValueError& e) {
        EXPECT_NE(e.message(), nullptr) << "translatable: " << e.what();
        return e.what();
    }
    return "";
}

// Long enough that the tests expect its encoding to be recognised without asking, unlike the two
// characters of AnUnsureGuessOffersTheChoices. Its characters exist in both Big5 and GB18030, so
// the same text serves for either.
const std::string CHINESE =
    "臺灣的學生在學校學習點字。老師說，點字是視障者閱讀和書寫的文字。\n"
    "我們每天練習，希望將來能夠幫助更多的人，也讓大家了解點字的重要。";

// The package's root relationship, which leads from the archive to the main document part,
// word/document.xml.
const std::string DOCX_RELS =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)";

// The body is inserted as markup, so a caller passes finished elements and escapes any special
// characters itself.
std::string docx_body(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
           body + "</w:body></w:document>";
}

// The properties come before the runs, where WordprocessingML wants them. Without properties the
// element is left out, so para("") is a truly empty paragraph.
std::string para(const std::string& runs, const std::string& props = "") {
    return "<w:p>" + (props.empty() ? "" : "<w:pPr>" + props + "</w:pPr>") + runs + "</w:p>";
}
// The xml:space attribute keeps spaces at the ends of a run: "First " and "paragraph." in two runs
// must read as "First paragraph.".
std::string run(const std::string& text) { return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>"; }
// The level counts from 0, and num_id names a w:num element of the numbering part, not the
// abstract list behind it: numbered(3, 0) leads through w:num 3 to abstract list 2.
std::string numbered(int num_id, int level) {
    return "<w:numPr><w:ilvl w:val=\"" + std::to_string(level) + "\"/><w:numId w:val=\"" + std::to_string(num_id) +
           "\"/></w:numPr>";
}

// Three lists, for w:num 1 to 3: numbers with letters below them, bullets, and Chinese numerals.
// In a level's text, %1 and %2 stand for the current numbers of the first and second level, so
// "%1.%2)" gives "1.a)" for the first item below item 1. The piece with that text needs the raw
// string delimiter x, because its )" would end a plain raw string.
const std::string DOCX_NUMBERING =
    R"(<?xml version="1.0"?><w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl>)"
    R"x(<w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="lowerLetter"/><w:lvlText w:val="%1.%2)"/></w:lvl></w:abstractNum>)x"
    R"(<w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/><w:lvlText w:val=""/></w:lvl></w:abstractNum>)"
    R"(<w:abstractNum w:abstractNumId="2"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="taiwaneseCountingThousand"/><w:lvlText w:val="%1、"/></w:lvl></w:abstractNum>)"
    R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num><w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>)"
    R"(<w:num w:numId="3"><w:abstractNumId w:val="2"/></w:num></w:numbering>)";

// Paragraphs refer to a style by its id, not its name. ListBullet carries its own numbering, w:num
// 2, so a paragraph in that style is a bullet item though it has no numbering of its own.
const std::string DOCX_STYLES =
    R"(<?xml version="1.0"?><w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:style w:type="paragraph" w:styleId="1"><w:name w:val="heading 1"/></w:style>)"
    R"(<w:style w:type="paragraph" w:styleId="ListBullet"><w:name w:val="List Bullet"/><w:pPr>)" +
    numbered(2, 0) + "</w:pPr></w:style></w:styles>";

// The styles part is the same in each file, while a test may pass its own numbering part, as the
// one on numbers at the ends of int does.
std::string docx(const std::string& body, const std::string& numbering = DOCX_NUMBERING) {
    return zipped({{"[Content_Types].xml", "<Types/>"},
                   {"_rels/.rels", DOCX_RELS},
                   {"word/document.xml", docx_body(body)},
                   {"word/numbering.xml", numbering},
                   {"word/styles.xml", DOCX_STYLES}});
}

// Binds the four prefixes that the bodies and styles below use; markup with a further prefix needs
// it added here. The space at the end of the first piece separates two attributes.
const std::string ODT_NS =
    R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
    R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")";

// List styles go in automatic_styles, and a list in the body picks one by its name, such as L1.
std::string odt(const std::string& body, const std::string& automatic_styles = "") {
    const std::string content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " + ODT_NS +
                                "><office:automatic-styles>" + automatic_styles +
                                "</office:automatic-styles><office:body><office:text>" + body +
                                "</office:text></office:body></office:document-content>";
    return zipped({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", content}});
}

// The chapters set the order in the archive and the manifest, and spine the reading order, so that
// a test can make the two differ or name a chapter that is not there.
std::string epub(const Entries& chapters, const std::string& spine) {
    Entries entries = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml",
         R"(<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">)"
         R"(<rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>)"}};
    std::string manifest;
    for (const auto& [name, xhtml] : chapters) {
        // The manifest refers to the part by a URL: "a b.xhtml" is "a%20b.xhtml".
        std::string href;
        for (const char c : name) href += c == ' ' ? std::string("%20") : std::string(1, c);
        // The entry keeps the plain name, while the manifest has the escaped one. An href is
        // relative to the package document, which the container places in OEBPS, hence the folder
        // in front.
        entries.push_back({"OEBPS/" + name, xhtml});
        // The id is the file name without folder and extension: in "text/a b.xhtml" the slash is
        // at 4 and the dot at 8, so three characters from 5 give "a b". Without a slash, rfind
        // gives npos, and unsigned wrap-around makes the start 0 and the length the dot's
        // position, so "a.xhtml" gives "a". The name needs a dot, and none in its folder.
        manifest += "<item id=\"" + name.substr(name.rfind('/') + 1, name.find('.') - name.rfind('/') - 1) +
                    "\" href=\"" + href + "\" media-type=\"application/xhtml+xml\"/>";
    }
    entries.push_back(
        {"OEBPS/content.opf",
         R"(<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0"><manifest>)" + manifest +
             "</manifest><spine>" + spine + "</spine></package>"});
    return zipped(entries);
}

// The title is in each chapter so that the expected texts, which lack it, show that the head is
// not read as text.
std::string xhtml(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><html xmlns="http://www.w3.org/1999/xhtml"><head><title>T</title></head><body>)" +
           body + "</body></html>";
}

// A file of some format and the text it is read as, with no problem.
struct TextCase {
    const char* what;
    std::string bytes;
    Format format;
    std::string text;
};

// The try is inside the loop, so a case that throws is reported by its label and the cases after
// it still run.
void expect_texts(const std::vector<TextCase>& cases) {
    for (const auto& c : cases) {
        try {
            const Reading r = read_bytes(c.bytes, c.format);
            EXPECT_EQ(r.text, c.text) << c.what;
            EXPECT_TRUE(r.problems.empty()) << c.what;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.what << ": " << e.what();
        }
    }
}

}  // namespace

// Checks the name of the encoding as well as the text. Byte-order marks must not appear in the
// text, and CR LF becomes a line feed. The converter that ICU calls ibm-1375_P100-2008 is reported
// as Big5-HKSCS.
TEST(ReceivedEncodings, LegacyTextIsReadWithItsEncoding) {
    // 山 is in Big5; 𠝹 (U+20779) only in the Hong Kong extension.
    const std::string hkscs = CHINESE + "香港的𠝹字。";
    // The UTF-8 row splits its literal after the byte-order mark, because the letter a is a
    // hexadecimal digit and would otherwise be taken into the escape before it.
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
        std::string encoding;
    } cases[] = {
        {"Big5", encode(CHINESE, "Big5"), CHINESE, "Big5"},
        {"Big5-HKSCS", encode(hkscs, "ibm-1375_P100-2008"), hkscs, "Big5-HKSCS"},
        {"GB18030", encode(CHINESE, "GB18030"), CHINESE, "GB18030"},
        {"UTF-16LE with a byte-order mark", "\xFF\xFE" + encode(CHINESE, "UTF-16LE"), CHINESE, "UTF-16LE"},
        {"UTF-16BE with a byte-order mark", "\xFE\xFF" + encode(CHINESE, "UTF-16BE"), CHINESE, "UTF-16BE"},
        {"UTF-16LE without one", encode("Braille for everyone.\nLine two.", "UTF-16LE"),
         "Braille for everyone.\nLine two.", "UTF-16LE"},
        {"UTF-16BE without one", encode("Braille for everyone.\nLine two.", "UTF-16BE"),
         "Braille for everyone.\nLine two.", "UTF-16BE"},
        {"UTF-8 with CR LF",
         "\xEF\xBB\xBF"
         "a\r\nb",
         "a\nb", "UTF-8"},
    };
    for (const auto& c : cases) {
        try {
            const Reading r = read_bytes(c.bytes, Format::Text);
            EXPECT_EQ(r.text, c.text) << c.what;
            EXPECT_EQ(r.encoding, c.encoding) << c.what;
        } catch (const EncodingUnsureError& e) {
            // An unsure guess is caught apart from other exceptions so that the failure shows
            // which encoding was ranked first.
            ADD_FAILURE() << c.what << ": unsure, first choice " << e.choices().front().encoding;
        }
    }
}

// The few bytes of 你好 in Big5 can be read as GB18030 too, so read_bytes must throw the candidates
// with a preview instead of picking one.
TEST(ReceivedEncodings, AnUnsureGuessOffersTheChoices) {
    const std::string bytes = encode("你好", "Big5");
    try {
        read_bytes(bytes, Format::Text);
        ADD_FAILURE() << "two Chinese characters cannot tell Big5 from GB18030";
    } catch (const EncodingUnsureError& e) {
        const auto& choices = e.choices();
        const auto big5 =
            std::find_if(choices.begin(), choices.end(), [](const auto& c) { return c.encoding == "Big5"; });
        // An assertion that ends the test, because the next line dereferences the iterator.
        ASSERT_NE(big5, choices.end());
        EXPECT_EQ(big5->preview, "你好");
        // The bytes start with 0xA7, which in UTF-8 can only continue a sequence, so UTF-8 cannot
        // read them and must be missing from the choices.
        EXPECT_TRUE(std::none_of(choices.begin(), choices.end(), [](const auto& c) { return c.encoding == "UTF-8"; }))
            << "only encodings that read the file are offered";
    }
    // The user's choice reads it.
    EXPECT_EQ(read_bytes(bytes, Format::Text, "Big5").text, "你好");
    // A single character is enough once the encoding is named, since nothing has to be guessed.
    EXPECT_EQ(read_bytes(encode("𠝹", "ibm-1375_P100-2008"), Format::Text, "Big5-HKSCS").text, "𠝹");
}

TEST(ReceivedEncodings, WhatIsNotTextIsRefused) {
    // The strings with NUL bytes are given a length, as a plain literal would end at the first
    // NUL. "\x7F" stands apart from "ELF" because E is a hexadecimal digit. The message names an
    // encoding when the caller gave one, as with UTF-8, or when a byte-order mark chose it: in the
    // last row FF FE means UTF-16LE, and 00 D8 is then the unit D800, which lacks its partner.
    struct Case {
        std::string bytes;
        std::optional<std::string> encoding;
        std::string message;
    } cases[] = {
        {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29),
         {},
         "The file is not text, or not in an encoding Kelvaro knows."},
        {std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0",
                     20),
         {},
         "The file is not text, or not in an encoding Kelvaro knows."},
        {"\xA7\xDA", "UTF-8", "The file is not text in the encoding UTF-8."},
        {std::string("\xFF\xFE\x00\xD8", 4), {}, "The file is not text in the encoding UTF-16LE."},  // a lone surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.bytes, Format::Text, c.encoding), c.message) << c.bytes;
}

// In the DOCX row, two empty paragraphs make one blank line, two paragraphs in a cell are joined
// by a space, cells are parted by tabs, and the field code and deleted text vanish. In the ODT
// row, the two literal spaces in the heading collapse to one while text:s with a count of 2 keeps
// both, the note is dropped, and the bullet "-" of the inner list comes out as "•".
TEST(ReceivedFormats, StructureIsKeptAsPlainText) {
    // Two items on each level, to show that letters start again below a new parent: the second
    // lettered item is 2.a), not 2.b).
    const std::string big_list = para(run("Item A"), numbered(1, 0)) + para(run("Item A.a"), numbered(1, 1)) +
                                 para(run("Item B"), numbered(1, 0)) + para(run("Item B.a"), numbered(1, 1));
    // The EPUB row lists chapter b first but reads it second, by the spine, and a blank line parts
    // chapters as it parts PDF pages. In HTML, a paragraph with nothing but a no-break space
    // counts as a blank line, and pre keeps its spaces. The hexadecimal string of the last row
    // holds UCS-2 codes, as its font's encoding asks: 53F0 7063 9EDE 5B57 is 台灣點字.
    expect_texts({
        {"DOCX",
         docx(para(run("第一章 點字"), "<w:pStyle w:val=\"1\"/>") + para(run("First ") + run("paragraph.")) + para("") +
              para("") + big_list + para(run("Dot"), "<w:pStyle w:val=\"ListBullet\"/>") +
              para(run("甲"), numbered(3, 0)) + para(run("乙"), numbered(3, 0)) +
              // a field code, deleted text and a tab
              para("<w:r><w:instrText> PAGE </w:instrText></w:r>" + run("Page") +
                   "<w:del><w:r><w:delText>gone</w:delText></w:r></w:del><w:r><w:tab/></w:r>" + run("x")) +
              "<w:tbl><w:tr><w:tc>" + para(run("名稱")) + "</w:tc><w:tc>" + para(run("數量")) +
              "</w:tc></w:tr><w:tr><w:tc>" + para(run("點字機")) + para(run("(新)")) + "</w:tc><w:tc>" +
              para(run("2")) + "</w:tc></w:tr></w:tbl>"),
         Format::Docx,
         "第一章 點字\nFirst paragraph.\n\n1. Item A\n1.a) Item A.a\n2. Item B\n2.a) Item B.a\n• Dot\n一、甲\n二、乙\n"
         "Page\tx\n名稱\t數量\n點字機 (新)\t2"},
        {"ODT",
         odt("<text:h text:outline-level=\"1\">第一章  點字</text:h><text:p>First <text:span>para</text:span>"
             "<text:span>graph</text:span>.<text:s text:c=\"2\"/>Two spaces kept.</text:p><text:p/>"
             "<text:p>After a blank<text:note><text:note-citation>1</text:note-citation><text:note-body>"
             "<text:p>note</text:p></text:note-body></text:note> line.</text:p>"
             "<text:list text:style-name=\"L1\"><text:list-item><text:p>One</text:p><text:list><text:list-item>"
             "<text:p>Inner</text:p></text:list-item></text:list></text:list-item><text:list-item><text:p>Two</text:p>"
             "</text:list-item></text:list>"
             "<table:table><table:table-row><table:table-cell><text:p>a</text:p></table:table-cell>"
             "<table:table-cell><text:p>b</text:p></table:table-cell></table:table-row></table:table>",
             "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" style:num-suffix=\".\" "
             "style:num-format=\"1\"/><text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"-\"/>"
             "</text:list-style>"),
         Format::Odt,
         "第一章 點字\nFirst paragraph.  Two spaces kept.\n\nAfter a blank line.\n1. One\n• Inner\n2. Two\na\tb"},
        {"HTML",
         "<!DOCTYPE html><html><head><title>Not text</title><style>p{}</style><script>var x=1;</script></head><body>"
         "<h1>Heading &amp; more</h1>\n<p>A   paragraph\nover lines.</p><p>&nbsp;</p><p>After a <b>blank</b>"
         "<br>line.</p><ol start=\"3\"><li><p>Three</p></li><li>Four</li></ol><ul><li>Dot</li></ul>"
         "<table><tr><th>名稱</th><th>數量</th></tr><tr><td>點字機</td><td>2</td></tr></table>"
         "<pre>  code\n\n  more</pre><!-- comment --></body></html>",
         Format::Html,
         "Heading & more\nA paragraph over lines.\n\nAfter a blank\nline.\n3. Three\n4. Four\n• "
         "Dot\n名稱\t數量\n點字機\t2\n"
         "  code\n\n  more"},
        {"EPUB",
         epub({{"text/b.xhtml", xhtml("<h2>Chapter 2</h2><p>Second.</p>")},
               {"text/a b.xhtml", xhtml("<h2>Chapter 1</h2><p>First.</p>")}},
              "<itemref idref=\"a b\"/><itemref idref=\"b\"/>"),
         Format::Epub, "Chapter 1\nFirst.\n\nChapter 2\nSecond."},
        {"Markdown",
         "# 第一章\n\nA *soft*\nbreak and a [link](http://x).\n\n- one\n- two\n\n3. three\n4. four\n\n"
         "```\ncode  kept\n```\n\n<div>html <b>block</b></div>\n\nInline <span>html</span> gone.\n",
         Format::Markdown,
         "第一章\n\nA soft break and a link.\n\n• one\n• two\n\n3. three\n4. four\n\ncode  kept\n\nhtml block\n\n"
         "Inline html gone."},
        {"PDF",
         pdf({text_line(700, 24, "Chapter One") + text_line(660, 12, "First paragraph."),
              text_line(700, 12, "Second page.")}),
         Format::Pdf, "Chapter One\nFirst paragraph.\n\nSecond page."},
        // Its text through poppler-data's maps from the collection to Unicode.
        {"PDF in a standard Chinese font", pdf({"BT /F1 14 Tf 72 720 Td <53F070639EDE5B57> Tj ET"}, false, MSUNG_LIGHT),
         Format::Pdf, "台灣點字"},
    });
}

// Numbers at the ends of int in a list's start, an item's number or a
// level: counting on from them overflowed (caught by UBSan). They are
// bounded to a billion either way.
TEST(ReceivedFormats, ListNumbersAtTheEndsOfIntAreBounded) {
    // List 1 starts at the largest int and list 2 at the smallest. The bound applies to the start
    // that is read, not to the count that follows: list 1 gives 1000000000 and then 1000000001.
    const std::string numbering =
        R"(<?xml version="1.0"?><w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
        R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="2147483647"/><w:numFmt w:val="decimal"/>)"
        R"(<w:lvlText w:val="%1."/></w:lvl></w:abstractNum><w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0">)"
        R"(<w:start w:val="-2147483648"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl></w:abstractNum>)"
        R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num><w:num w:numId="2"><w:abstractNumId w:val="1"/>)"
        R"(</w:num></w:numbering>)";
    // The second level definition has the smallest int as its level. No list uses it; the row
    // shows that it does not disturb level 1 or stop the reading.
    const std::string odt_styles =
        "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" style:num-suffix=\".\" "
        "style:num-format=\"1\" text:start-value=\"-2147483648\"/><text:list-level-style-number "
        "text:level=\"-2147483648\" style:num-format=\"1\"/></text:list-style>";
    // The ODT and HTML rows also put an extreme number on a single item. The item after it counts
    // on from the bounded value, so -1000000000 is followed by -999999999.
    expect_texts({
        {"DOCX",
         docx(para(run("a"), numbered(1, 0)) + para(run("b"), numbered(1, 0)) + para(run("c"), numbered(2, 0)),
              numbering),
         Format::Docx, "1000000000. a\n1000000001. b\n-1000000000. c"},
        {"ODT",
         odt("<text:list text:style-name=\"L1\"><text:list-item><text:p>a</text:p></text:list-item>"
             "<text:list-item text:start-value=\"2147483647\"><text:p>b</text:p></text:list-item>"
             "<text:list-item><text:p>c</text:p></text:list-item></text:list>",
             odt_styles),
         Format::Odt, "-1000000000. a\n1000000000. b\n1000000001. c"},
        {"HTML",
         "<ol start=\"2147483647\"><li>a</li><li>b</li></ol><ol><li value=\"-2147483648\">c</li><li>d</li></ol>",
         Format::Html, "1000000000. a\n1000000001. b\n-1000000000. c\n-999999999. d"},
    });
}

// The second page has an empty content stream. It is reported by its number, counted from 1, and
// leaves no extra blank line between its neighbours.
TEST(ReceivedFormats, AnImageOnlyPageIsReportedAndTheRestRead) {
    const Reading r = read_bytes(pdf({text_line(700, 12, "Text."), "", text_line(700, 12, "More.")}), Format::Pdf);
    EXPECT_EQ(r.text, "Text.\n\nMore.");
    // Ends the test if the count is wrong, so that the index below stays in range.
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].english(), "Page 2 has no text; it may be an image.");
}

TEST(ReceivedFormats, DamagedFilesAreRefusedWithAMessage) {
    // Cut in half for one of the cases: a ZIP archive keeps its central directory at the end, so
    // the first half has lost the list of its entries.
    const std::string good_docx = docx(para(run("x")));
    // Each round opens two elements, so 300 rounds nest 600 deep, well over the limit of 256. The
    // tags are closed again so that the depth, and not malformed XML, is what gets refused.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<w:sdt><w:sdtContent>";
    for (int i = 0; i < 300; ++i) deep += "</w:sdtContent></w:sdt>";
    // Messages are compared in full, with the name of the part or chapter at fault. Two of the
    // DOCX archives have no relationships part, and the message still speaks of word/document.xml.
    // A PDF without text on any page is refused, while a single empty page among others is just a
    // problem in the reading, as the test above shows.
    struct Case {
        const char* what;
        std::string bytes;
        Format format;
        std::string message;
    } cases[] = {
        {"DOCX not a ZIP", "PK\x03\x04 not really", Format::Docx, "The file is damaged, or it is not DOCX."},
        {"DOCX cut short", good_docx.substr(0, good_docx.size() / 2), Format::Docx,
         "The file is damaged, or it is not DOCX."},
        {"DOCX without its document", zipped({{"_rels/.rels", DOCX_RELS}}), Format::Docx,
         "The DOCX file has no part \"word/document.xml\"."},
        {"DOCX with broken XML", zipped({{"word/document.xml", "<w:document><w:body>"}}), Format::Docx,
         "The part \"word/document.xml\" is not well-formed XML: Start-end tags mismatch."},
        {"DOCX nested too deep", zipped({{"word/document.xml", docx_body(deep)}}), Format::Docx,
         "The part \"word/document.xml\" nests elements more than 256 deep."},
        {"ODT not a ZIP", "plain words", Format::Odt, "The file is damaged, or it is not ODT."},
        {"ODT without content", zipped({{"mimetype", "x"}}), Format::Odt, "The ODT file has no part \"content.xml\"."},
        {"EPUB without a container", zipped({{"mimetype", "application/epub+zip"}}), Format::Epub,
         "The EPUB file has no part \"META-INF/container.xml\"."},
        {"EPUB with a missing chapter",
         epub({{"a.xhtml", xhtml("x")}}, "<itemref idref=\"a\"/><itemref idref=\"gone\"/>"), Format::Epub,
         "The reading order names \"gone\", which the book does not list."},
        {"PDF garbage", "%PDF-1.4\ngarbage", Format::Pdf, "The file is damaged, or it is not PDF."},
        {"PDF encrypted", pdf({text_line(700, 12, "Secret.")}, true), Format::Pdf,
         "The PDF file is protected by a password."},
        {"PDF of images", pdf({"", ""}), Format::Pdf, "The PDF file has no text; its pages may be images."},
        {"HTML nested too deep", std::string(300, '<') + "", Format::Html, ""},
    };
    for (const auto& c : cases) {
        if (c.message.empty()) continue;
        EXPECT_EQ(refusal(c.bytes, c.format), c.message) << c.what;
    }
    // Unlike an open paragraph, an open span is not closed by the next one, so 300 of them nest
    // 300 deep without an end tag.
    std::string deep_html;
    for (int i = 0; i < 300; ++i) deep_html += "<span>";
    EXPECT_EQ(refusal(deep_html + "x", Format::Html), "The web page nests elements more than 256 deep.");
    // Deep enough to take gumbo a gigabyte: refused before it is parsed.
    std::string deeper;
    // Upper case and an attribute, so the check made before parsing has to recognise tags written
    // this way too.
    for (int i = 0; i < 20000; ++i) deeper += "<DIV class=\"a\">";
    EXPECT_EQ(refusal(deeper + "x", Format::Html), "The web page nests elements more than 256 deep.");
}

// Pages of old: thousands of paragraphs, items and breaks never closed, tags
// inside a script. None of it nests, and the page is read.
TEST(ReceivedFormats, UnclosedParagraphsAreNoNesting) {
    // The div tags in the script are part of a string and not elements, as are those in the
    // comment further down.
    std::string page = "<html><body><script>for (i = 0; i < 9; i++) s += '<div><div>';</script>";
    // None of these stays open under the next: br and img have no content, and a new p, li or a
    // ends the one before it. If one kind were counted as nesting, 3000 rounds would pass the
    // limit of 256.
    for (int i = 0; i < 3000; ++i) page += "<p>line<br><li>item<img src=x><a href=y>link";
    page += "<!-- <div><div><div> -->";
    // Real nesting, 200 deep and under the limit, after all the unclosed tags: an earlier miscount
    // would push it over.
    for (int i = 0; i < 100; ++i) page += "<div><span>";
    page += "deep";
    // Asked first, so that a refusal shows its message here; the second reading then checks that
    // the innermost text arrived.
    EXPECT_EQ(refusal(page, Format::Html), "");
    EXPECT_NE(read_bytes(page, Format::Html).text.find("deep"), std::string::npos);
}

TEST(ReceivedFormats, APartLargerThanTheLimitIsNotInflated) {
    // One byte over the limit, and spaces, which deflate to almost nothing.
    const std::string big = zipped({{"content.xml", std::string(MAX_PART_SIZE + 1, ' ')}});
    // Makes sure that the archive itself is small, so the refusal can only come from the size of
    // the part when unpacked.
    EXPECT_LT(big.size(), MAX_PART_SIZE / 100) << "deflated";
    EXPECT_EQ(refusal(big, Format::Odt), "The part \"content.xml\" of the file is larger than 64 MiB.");
}

// A key may have a leading dot and any mix of case. An unknown or empty one gives no format
// instead of an error.
TEST(ReceivedFormats, FormatsByExtensionAndName) {
    struct Case {
        const char* key;
        std::optional<Format> format;
    } cases[] = {
        {"txt", Format::Text},   {".DOCX", Format::Docx}, {"odt", Format::Odt},           {"htm", Format::Html},
        {"xhtml", Format::Html}, {"epub", Format::Epub},  {"markdown", Format::Markdown}, {"Pdf", Format::Pdf},
        {"doc", std::nullopt},   {"", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(parse_format(c.key), c.format) << c.key;
    EXPECT_EQ(format_for_path("a/b.MD"), Format::Markdown);
    TempDir tmp;
    write_file(tmp / "x.rtf", "{\\rtf1}");
    // The file exists, so it is the extension that is refused. This read_file is not the one of
    // kelvaro::testing, which zipped calls by its full name.
    EXPECT_EQ(kelvaro::testing::failure<InvalidValueError>([&] { read_file(tmp / "x.rtf"); }),
              "Files of the kind \".rtf\" cannot be imported.");
    // Here the extension is known, so the failure comes from the file system and has another type.
    EXPECT_THROW(read_file(tmp / "missing.txt"), FileSystemError);
}

// The file dialog offers every format together, then each on its own; the
// texts go through the catalogue one by one.
TEST(ReceivedFormats, TheDialogWildcardComesFromTheTable) {
    // The translator returns its text unchanged, so this is the English wildcard: labels and
    // pattern lists in turn, parted by bars. The labels show the main extensions, while the
    // patterns add further ones such as *.htm and the upper-case spellings listed here.
    EXPECT_EQ(dialog_wildcard([](const char* english) { return std::string(english); }),
              "Documents (*.txt, *.docx, *.odt, *.html, *.epub, *.md, *.pdf)|"
              "*.txt;*.TXT;*.docx;*.DOCX;*.odt;*.ODT;*.html;*.HTML;*.htm;*.HTM;*.xhtml;*.epub;*.EPUB;*.md;*.MD;"
              "*.markdown;*.pdf;*.PDF|Text files (*.txt)|*.txt;*.TXT|Word documents (*.docx)|*.docx;*.DOCX|"
              "OpenDocument text (*.odt)|*.odt;*.ODT|Web pages (*.html, *.htm, *.xhtml)|*.html;*.HTML;*.htm;*.HTM;"
              "*.xhtml|EPUB books (*.epub)|*.epub;*.EPUB|Markdown (*.md)|*.md;*.MD;*.markdown|PDF (*.pdf)|*.pdf;*.PDF");
    // The brackets show what is handed to the translator as one text: "Documents" without its list
    // of extensions, but for a single format the label together with its bar and patterns. A
    // translation of the latter must keep that bar.
    const std::string marked = dialog_wildcard([](const char* english) { return "[" + std::string(english) + "]"; });
    EXPECT_TRUE(marked.starts_with("[Documents] (*.txt, *.docx")) << marked;
    EXPECT_NE(marked.find("|[Word documents (*.docx)|*.docx;*.DOCX]|"), std::string::npos) << marked;
    // The second argument replaces the separator before the last key, for use in a sentence.
    EXPECT_EQ(format_keys(", ", " or "), "txt, docx, odt, html, epub, md or pdf");
}
