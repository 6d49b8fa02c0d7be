// OpenDocument text: the body's headings, paragraphs, lists and tables in
// order; a list item numbered as its list style says.
#include <algorithm>
#include <array>
#include <map>

#include "received/internal/list_labels.h"
#include "received/internal/plain_text.h"
#include "received/internal/readers.h"
#include "received/internal/zip_parts.h"

namespace kelvaro::received {

namespace {

constexpr const char* KIND = "ODT";
constexpr int LEVELS = 10;

struct Level {
    NumberStyle style = NumberStyle::Bullet;
    std::string prefix;
    std::string suffix;
    int start = 1;
};
using ListStyle = std::array<Level, LEVELS>;

NumberStyle number_style(std::string_view format) {
    if (format == "1") return NumberStyle::Decimal;
    if (format == "a") return NumberStyle::LowerLetter;
    if (format == "A") return NumberStyle::UpperLetter;
    if (format == "i") return NumberStyle::LowerRoman;
    if (format == "I") return NumberStyle::UpperRoman;
    if (format.empty()) return NumberStyle::None;
    // Other alphabets: the digits say the number as plainly.
    for (const char* chinese : {"\u4E00", "\u58F9", "\u7532"})  // 一 壹 甲
        if (format.starts_with(chinese)) return NumberStyle::Chinese;
    return NumberStyle::Decimal;
}

class OdtReader {
public:
    explicit OdtReader(std::string_view bytes) : parts_(bytes, KIND) {}

    Reading read() {
        if (auto styles = parts_.read_if_present("styles.xml")) {
            const pugi::xml_document doc = parse_xml(*styles, "styles.xml");
            read_list_styles(doc.child("office:document-styles"));
        }
        const pugi::xml_document doc = parse_xml(parts_.read("content.xml"), "content.xml", true);
        const pugi::xml_node content = doc.child("office:document-content");
        read_list_styles(content);
        const pugi::xml_node text = content.child("office:body").child("office:text");
        if (!text) refuse(translatable("The part \"{part}\" is not a text document."), {{"part", "content.xml"}});
        blocks(text);
        return {out_.finish(), {}, {}};
    }

private:
    void read_list_styles(const pugi::xml_node& root) {
        for (const char* holder : {"office:styles", "office:automatic-styles"}) {
            for (const auto& s : root.child(holder).children("text:list-style")) {
                ListStyle levels;
                for (const auto& l : s.children()) {
                    const int number = l.attribute("text:level").as_int();
                    if (number < 1 || number > LEVELS) continue;
                    const int i = number - 1;
                    Level& level = levels[static_cast<std::size_t>(i)];
                    if (local_name(l) == "list-level-style-number") {
                        level = {number_style(l.attribute("style:num-format").value()),
                                 l.attribute("style:num-prefix").value(), l.attribute("style:num-suffix").value(),
                                 bounded_list_number(l.attribute("text:start-value").as_int(1))};
                    } else if (local_name(l) == "list-level-style-bullet") {
                        level = Level{};
                    } else {
                        level = {NumberStyle::None, "", "", 1};
                    }
                }
                list_styles_[s.attribute("style:name").value()] = levels;
            }
        }
    }

    void blocks(const pugi::xml_node& parent) {
        for (const auto& node : parent.children()) {
            const std::string_view name = node.name();
            if (name == "text:p" || name == "text:h") {
                paragraph(node, "");
            } else if (name == "text:list") {
                list(node, 0, "");
            } else if (name == "table:table") {
                table(node);
            } else if (name == "text:section" || name == "text:index-body" || name == "table:table-row-group" ||
                       name == "table:table-header-rows" || name == "table:table-rows") {
                blocks(node);
            } else if (local_name(node) == "table-of-content" || local_name(node) == "alphabetical-index" ||
                       local_name(node) == "illustration-index" || local_name(node) == "user-index") {
                blocks(node.child("text:index-body"));
            }
        }
    }

    void list(const pugi::xml_node& list_node, int level, std::string style_name) {
        if (const char* own = list_node.attribute("text:style-name").value(); *own) style_name = own;
        if (level == 0 && !list_node.attribute("text:continue-numbering").as_bool() &&
            !list_node.attribute("text:continue-list"))
            counters_.erase(style_name);
        const ListStyle* style = nullptr;
        if (auto found = list_styles_.find(style_name); found != list_styles_.end()) style = &found->second;
        const int own_level = std::min(level, LEVELS - 1);
        for (const auto& item : list_node.children()) {
            const std::string_view name = item.name();
            if (name != "text:list-item" && name != "text:list-header") continue;
            std::string label;
            if (name == "text:list-item") label = item_label(style, style_name, own_level, item);
            bool labelled = false;
            for (const auto& child : item.children()) {
                const std::string_view child_name = child.name();
                if (child_name == "text:p" || child_name == "text:h") {
                    paragraph(child, labelled ? "" : label);
                    labelled = true;
                } else if (child_name == "text:list") {
                    list(child, level + 1, style_name);
                }
            }
        }
    }

    std::string item_label(const ListStyle* style, const std::string& style_name, int level,
                           const pugi::xml_node& item) {
        const Level plain{};
        const Level& own = style ? (*style)[static_cast<std::size_t>(level)] : plain;
        if (own.style == NumberStyle::Bullet) return BULLET;
        if (own.style == NumberStyle::None) return "";
        auto counters = counters_.find(style_name);
        if (counters == counters_.end()) {
            std::vector<int> starts;
            starts.reserve(LEVELS);
            for (const Level& l : style ? *style : ListStyle{}) starts.push_back(l.start);
            counters = counters_.emplace(style_name, ListCounters(std::move(starts))).first;
        }
        const auto given = item.attribute("text:start-value");
        const int counter = counters->second.count(
            static_cast<std::size_t>(level), given ? std::optional(bounded_list_number(given.as_int())) : std::nullopt);
        return own.prefix + format_number(counter, own.style) + own.suffix;
    }

    void table(const pugi::xml_node& tbl) {
        out_.end_line();
        rows(tbl);
    }

    void rows(const pugi::xml_node& parent) {
        for (const auto& node : parent.children()) {
            const std::string_view name = node.name();
            if (name == "table:table-row") {
                TableRow cells(out_);
                for (const auto& cell : node.children())
                    if (std::string_view(cell.name()) == "table:table-cell") cells.cell([&] { blocks(cell); });
                out_.end_line();
            } else if (name == "table:table-header-rows" || name == "table:table-rows" ||
                       name == "table:table-row-group") {
                rows(node);
            }
        }
    }

    void paragraph(const pugi::xml_node& p, const std::string& label) {
        if (out_.start_paragraph() && !label.empty()) out_.add_verbatim(label_before_text(label));
        inline_content(p);
        out_.end_paragraph();
    }

    void inline_content(const pugi::xml_node& parent) {
        for (const auto& node : parent.children()) {
            if (node.type() == pugi::node_pcdata) {
                // ODF collapses white space in paragraphs; text:s keeps spaces.
                out_.add(node.value());
                continue;
            }
            const std::string_view name = node.name();
            if (name == "text:s") {
                out_.add_verbatim(std::string(
                    static_cast<std::size_t>(std::clamp(node.attribute("text:c").as_int(1), 1, 1000)), ' '));
            } else if (name == "text:tab") {
                out_.add_verbatim("\t");
            } else if (name == "text:line-break") {
                out_.line_break();
            } else if (name == "text:span" || name == "text:a" || name == "text:meta" || name == "text:ruby" ||
                       name == "text:ruby-base" || local_name(node) == "sequence" || local_name(node) == "date" ||
                       local_name(node) == "time" || local_name(node) == "page-number" ||
                       local_name(node) == "chapter" || local_name(node) == "title" || local_name(node) == "subject" ||
                       local_name(node) == "author-name" || local_name(node) == "bookmark-ref" ||
                       local_name(node) == "reference-ref") {
                inline_content(node);
            }
            // Notes, annotations, frames and change marks are no part of the running text.
        }
    }

    ZipParts parts_;
    PlainText out_;
    std::map<std::string, ListStyle> list_styles_;
    std::map<std::string, ListCounters> counters_;
};

}  // namespace

Reading read_odt(std::string_view bytes) { return OdtReader(bytes).read(); }

}  // namespace kelvaro::received
