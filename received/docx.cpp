// Word documents: the main part's paragraphs (headings among them) and
// tables in order, list items with the number Word would show.
#include <algorithm>
#include <array>
#include <map>

#include "received/internal/list_labels.h"
#include "received/internal/plain_text.h"
#include "received/internal/readers.h"
#include "received/internal/zip_parts.h"

namespace kelvaro::received {

namespace {

constexpr const char* KIND = "DOCX";
// Levels run from 0 to 8, which matches the placeholders %1 to %9: a single digit in a pattern can
// never point past the array.
constexpr int LEVELS = 9;

struct Level {
    NumberStyle style = NumberStyle::Decimal;
    std::string pattern = "%1.";  // "%1.%2)" names the levels' numbers
    int start = 1;
};

// What a paragraph style gives: a heading is a paragraph like any other
// here, on its own line; a list style numbers its paragraphs.
struct ParagraphStyle {
    // Empty when the style says nothing about numbering, which differs from an explicit 0.
    std::optional<int> num_id;
    int level = 0;
};

// An unknown or missing format counts as decimal. The prefixes take in whole families, such as
// "chineseCountingThousand".
NumberStyle number_style(std::string_view format) {
    if (format == "bullet") return NumberStyle::Bullet;
    if (format == "none") return NumberStyle::None;
    if (format == "lowerLetter") return NumberStyle::LowerLetter;
    if (format == "upperLetter") return NumberStyle::UpperLetter;
    if (format == "lowerRoman") return NumberStyle::LowerRoman;
    if (format == "upperRoman") return NumberStyle::UpperRoman;
    if (format.starts_with("taiwaneseCounting") || format.starts_with("chineseCounting") ||
        format.starts_with("ideograph"))
        return NumberStyle::Chinese;
    return NumberStyle::Decimal;
}

// The result can index a Level array directly: 12 becomes 8 and -1 becomes 0.
int clamp_level(int level) { return std::clamp(level, 0, LEVELS - 1); }

// Reads one document in one pass. Styles and numbering are loaded first, because paragraph() looks
// both up while blocks() walks the body; the list counters move forward as paragraphs are met, so
// the walk must keep document order and visit each paragraph once.
class DocxReader {
public:
    explicit DocxReader(std::string_view bytes) : parts_(bytes, KIND) {}

    Reading read() {
        const std::string main = main_part();
        // "word/document.xml" gives "word/". Without a slash, rfind's npos plus 1 wraps to 0 and
        // the folder is empty.
        const std::string folder = main.substr(0, main.rfind('/') + 1);
        if (auto styles = parts_.read_if_present(folder + "styles.xml")) read_styles(*styles, folder + "styles.xml");
        if (auto numbering = parts_.read_if_present(folder + "numbering.xml"))
            read_numbering(*numbering, folder + "numbering.xml");
        const pugi::xml_document doc = parse_xml(parts_.read(main), main);
        const pugi::xml_node body = doc.child("w:document").child("w:body");
        // pugixml returns a null node for a child of a null node, so this one test covers a
        // missing root as well as a missing body.
        if (!body) refuse(translatable("The part \"{part}\" is not a Word document."), {{"part", main}});
        blocks(body);
        return {out_.finish(), {}, {}};
    }

private:
    // The officeDocument relationship names the main part.
    std::string main_part() {
        if (auto rels = parts_.read_if_present("_rels/.rels")) {
            const pugi::xml_document doc = parse_xml(*rels, "_rels/.rels");
            for (const auto& r : doc.child("Relationships").children("Relationship")) {
                const std::string_view type = r.attribute("Type").value();
                // Only the end is compared, since the URI's beginning differs between transitional
                // and strict documents.
                if (!type.ends_with("/officeDocument")) continue;
                std::string target = r.attribute("Target").value();
                // Targets may be absolute within the package, while zip entries carry no leading
                // slash: "/word/document.xml" becomes "word/document.xml".
                if (target.starts_with("/")) target.erase(0, 1);
                if (!target.empty()) return target;
            }
        }
        // Reached when the relationships are absent, none has the right type, or its target is
        // empty.
        return "word/document.xml";
    }

    void read_styles(const std::string& xml, const std::string& part) {
        const pugi::xml_document doc = parse_xml(xml, part);
        for (const auto& s : doc.child("w:styles").children("w:style")) {
            if (std::string_view(s.attribute("w:type").value()) != "paragraph") continue;
            ParagraphStyle style;
            const pugi::xml_node ppr = s.child("w:pPr");
            if (const pugi::xml_node num = ppr.child("w:numPr")) {
                if (auto id = num.child("w:numId").attribute("w:val")) style.num_id = id.as_int();
                // A missing w:ilvl reads as 0, the outermost level.
                style.level = clamp_level(num.child("w:ilvl").attribute("w:val").as_int());
            }
            styles_[s.attribute("w:styleId").value()] = style;
        }
    }

    void read_numbering(const std::string& xml, const std::string& part) {
        const pugi::xml_document doc = parse_xml(xml, part);
        const pugi::xml_node numbering = doc.child("w:numbering");
        // Numbering takes two steps: w:abstractNum describes the levels, and w:num, which
        // paragraphs refer to, points to one of them. This map is needed only until the w:num
        // entries are resolved.
        std::map<int, std::array<Level, LEVELS>> abstract;
        for (const auto& a : numbering.children("w:abstractNum")) {
            // A new entry starts with nine default levels, so a level the file leaves out still
            // counts in decimal from 1.
            auto& levels = abstract[a.attribute("w:abstractNumId").as_int()];
            for (const auto& l : a.children("w:lvl")) {
                const int i = l.attribute("w:ilvl").as_int();
                // Skipped, not clamped, so that a stray level cannot overwrite level 0 or 8.
                if (i < 0 || i >= LEVELS) continue;
                levels[static_cast<std::size_t>(i)] = {
                    number_style(l.child("w:numFmt").attribute("w:val").value()),
                    l.child("w:lvlText").attribute("w:val").as_string("%1."),
                    bounded_list_number(l.child("w:start").attribute("w:val").as_int(1))};
            }
        }
        for (const auto& n : numbering.children("w:num")) {
            // The default is -1 because 0 is an ordinary id, and a missing link must not pick that
            // list.
            const int abstract_id = n.child("w:abstractNumId").attribute("w:val").as_int(-1);
            if (auto found = abstract.find(abstract_id); found != abstract.end())
                lists_[n.attribute("w:numId").as_int()] = found->second;
        }
    }

    // Wrappers are opened by recursion, so their paragraphs and tables come out in place. Elements
    // not named here are passed over with all they contain.
    void blocks(const pugi::xml_node& parent) {
        for (const auto& node : parent.children()) {
            const std::string_view name = node.name();
            if (name == "w:p") {
                paragraph(node);
            } else if (name == "w:tbl") {
                table(node);
            } else if (name == "w:sdt") {
                blocks(node.child("w:sdtContent"));
            } else if (name == "w:customXml" || name == "w:ins" || name == "w:smartTag") {
                blocks(node);
            }
        }
    }

    void table(const pugi::xml_node& tbl) {
        out_.end_line();
        for (const auto& row : tbl.children("w:tr")) {
            TableRow cells(out_);
            // A cell holds blocks just as the body does, so a table nested in it comes back to
            // table() through this call.
            for (const auto& cell : row.children("w:tc")) cells.cell([&] { blocks(cell); });
            out_.end_line();
        }
    }

    void paragraph(const pugi::xml_node& p) {
        // Paragraphs of a cell share its line, without their list labels.
        if (out_.start_paragraph()) {
            // When this block is skipped, list_label() is not called either, so the paragraph does
            // not advance its list's numbers.
            const pugi::xml_node ppr = p.child("w:pPr");
            ParagraphStyle style;
            if (auto found = styles_.find(ppr.child("w:pStyle").attribute("w:val").value()); found != styles_.end())
                style = found->second;
            // The paragraph's own values replace the style's one by one: with a style of list 3,
            // level 1, a paragraph that gives only w:ilvl 2 ends up in list 3, level 2.
            if (const pugi::xml_node num = ppr.child("w:numPr")) {
                if (auto id = num.child("w:numId").attribute("w:val")) style.num_id = id.as_int();
                if (auto level = num.child("w:ilvl").attribute("w:val")) style.level = clamp_level(level.as_int());
            }
            // numId 0 takes the numbering away.
            if (style.num_id && *style.num_id != 0) {
                // This call also advances the list's counter, so it must run exactly once for each
                // numbered paragraph.
                const std::string label = list_label(*style.num_id, style.level);
                if (!label.empty()) out_.add_verbatim(label_before_text(label));
            }
        }
        inline_content(p);
        out_.end_paragraph();
    }

    std::string list_label(int num_id, int level) {
        const auto found = lists_.find(num_id);
        // A paragraph can name a list that numbering.xml does not define, or the part may be
        // absent; it still shows as a list item.
        if (found == lists_.end()) return BULLET;
        const auto& levels = found->second;
        // Counters belong to the w:num id, so two lists built on the same abstract definition
        // count separately. They are made at the list's first item, from the start value of each
        // level.
        auto counters = counters_.find(num_id);
        if (counters == counters_.end()) {
            std::vector<int> starts;
            starts.reserve(LEVELS);
            for (const Level& l : levels) starts.push_back(l.start);
            counters = counters_.emplace(num_id, ListCounters(std::move(starts))).first;
        }
        // Counting comes before the bullet test, so bulleted items move the counters too.
        counters->second.count(static_cast<std::size_t>(level));
        const Level& own = levels[static_cast<std::size_t>(level)];
        if (own.style == NumberStyle::Bullet) return BULLET;  // the glyph is a symbol font's
        std::string label;
        const std::string& pattern = own.pattern;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
                const auto l = static_cast<std::size_t>(pattern[i + 1] - '1');
                // Each number takes the style of its own level, not of the item's: "%1.%2)" with
                // an upper Roman level 0 at 2 and a decimal level 1 at 3 gives "II.3)". The extra
                // step below passes the digit; a % without a digit from 1 to 9 is copied as it is.
                label += format_number(counters->second.at(l), levels[l].style);
                ++i;
            } else {
                label += pattern[i];
            }
        }
        return label;
    }

    void inline_content(const pugi::xml_node& parent) {
        for (const auto& node : parent.children()) {
            const std::string_view name = node.name();
            if (name == "w:t") {
                out_.add_verbatim(node.text().get());
            } else if (name == "w:tab" || name == "w:ptab") {
                out_.add_verbatim("\t");
            } else if (name == "w:br" || name == "w:cr") {
                // The break's w:type is not looked at, so page and column breaks become line
                // breaks as well.
                out_.line_break();
            } else if (name == "w:noBreakHyphen") {
                out_.add_verbatim("-");
            } else if (name == "w:r" || name == "w:hyperlink" || name == "w:ins" || name == "w:smartTag" ||
                       name == "w:fldSimple" || name == "w:customXml" || name == "w:bdo" || name == "w:dir") {
                // Text may lie several wrappers deep, as in w:ins, w:hyperlink, w:r, w:t; the walk
                // goes down until it meets the text.
                inline_content(node);
            } else if (name == "w:sdt") {
                inline_content(node.child("w:sdtContent"));
            }
            // Deleted text, field codes, drawings and properties are no part of the text.
        }
    }

    ZipParts parts_;
    PlainText out_;
    // Keyed by w:styleId, which paragraphs refer to, not by the name shown in Word.
    std::map<std::string, ParagraphStyle> styles_;
    std::map<int, std::array<Level, LEVELS>> lists_;
    // Kept for the whole document, so a list goes on counting after ordinary paragraphs in
    // between.
    std::map<int, ListCounters> counters_;
};

}  // namespace

// A new reader for each call keeps the counters of one document out of the next.
Reading read_docx(std::string_view bytes) { return DocxReader(bytes).read(); }

}  // namespace kelvaro::received
