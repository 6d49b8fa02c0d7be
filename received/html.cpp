// Web pages: blocks on lines of their own, list items with their number
// or bullet, table rows with a tab between cells; scripts, styles and the
// head are not text.
#include <gumbo.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "received/internal/html_text.h"
#include "received/internal/list_labels.h"
#include "received/internal/readers.h"

namespace kelvaro::received {

namespace {

// Lets a unique_ptr own gumbo's tree; it has to be destroyed with the same options it was parsed
// with.
struct OutputCloser {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

// An element listed here is dropped with everything inside it. With RT and RP gone, ruby text
// keeps its base characters and loses the readings set beside them.
bool skipped(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_EMBED:
    case GUMBO_TAG_SVG:
    case GUMBO_TAG_MATH:
    case GUMBO_TAG_SELECT:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_RT:
    case GUMBO_TAG_RP: return true;
    default: return false;
    }
}

// Elements that begin and end on a line of their own. An element in neither this list nor
// skipped(), and without a case of its own in element(), is inline: its text runs on in the
// current line.
bool block(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_HTML:
    case GUMBO_TAG_BODY:
    case GUMBO_TAG_P:
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
    case GUMBO_TAG_DIV:
    case GUMBO_TAG_SECTION:
    case GUMBO_TAG_ARTICLE:
    case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER:
    case GUMBO_TAG_NAV:
    case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_MAIN:
    case GUMBO_TAG_FIGURE:
    case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_CENTER:
    case GUMBO_TAG_DL:
    case GUMBO_TAG_DT:
    case GUMBO_TAG_DD:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_DETAILS:
    case GUMBO_TAG_SUMMARY:
    case GUMBO_TAG_FIELDSET:
    case GUMBO_TAG_LEGEND:
    case GUMBO_TAG_FORM:
    case GUMBO_TAG_HGROUP:
    case GUMBO_TAG_PRE:
    case GUMBO_TAG_UL:
    case GUMBO_TAG_OL:
    case GUMBO_TAG_MENU:
    case GUMBO_TAG_DIR:
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_LI: return true;
    default: return false;
    }
}

// The comparison keeps letter case, since "a" and "A" are different styles. A missing or unknown
// type counts in decimal.
NumberStyle ordered_style(const GumboElement& element) {
    const GumboAttribute* type = gumbo_get_attribute(&element.attributes, "type");
    const std::string_view value = type ? type->value : "1";
    if (value == "a") return NumberStyle::LowerLetter;
    if (value == "A") return NumberStyle::UpperLetter;
    if (value == "i") return NumberStyle::LowerRoman;
    if (value == "I") return NumberStyle::UpperRoman;
    return NumberStyle::Decimal;
}

// stoi reads leading digits, so "3x" gives 3. Text without a number, or a number too large for
// int, throws and gives the fallback; 2000000000 fits an int and is cut to MAX_LIST_NUMBER, so
// that adding one to it cannot overflow.
int number_attribute(const GumboElement& element, const char* name, int fallback) {
    const GumboAttribute* a = gumbo_get_attribute(&element.attributes, name);
    if (!a) return fallback;
    try {
        return bounded_list_number(std::stoi(a->value));
    } catch (const std::exception&) {
        return fallback;
    }
}

class HtmlWalker {
public:
    explicit HtmlWalker(PlainText& out) : out_(out) {}

    // Recursion runs through here and children(), one level deeper each time, so checking the
    // depth first bounds the stack whatever the page holds.
    void walk(const GumboNode* node, int depth) {
        check(depth);
        switch (node->type) {
        case GUMBO_NODE_DOCUMENT: children(node->v.document.children, depth); return;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
        case GUMBO_NODE_WHITESPACE: text(node->v.text.text); return;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: element(node->v.element, depth); return;
        case GUMBO_NODE_COMMENT: return;
        }
    }

private:
    // An open list. `next` is the number its next item takes unless that item gives its own; it is
    // of no use for an unordered list.
    struct List {
        bool ordered;
        NumberStyle style;
        int next;
    };

    static void check(int depth) {
        if (depth > MAX_NESTING)
            refuse(translatable("The web page nests elements more than {limit} deep."),
                   {{"limit", std::to_string(MAX_NESTING)}});
    }

    void children(const GumboVector& nodes, int depth) {
        for (unsigned i = 0; i < nodes.length; ++i) walk(static_cast<const GumboNode*>(nodes.data[i]), depth + 1);
    }

    void text(std::string_view text) {
        // Preformatted text is cut at its newlines, and each newline goes through new_line().
        // "a\n\nb" writes "a", ends the line, asks for a blank line because the line is now empty,
        // then writes "b".
        if (pre_) {
            for (;;) {
                const auto end = text.find('\n');
                // An empty piece must not call marker(), or a list label would land on a line
                // without text.
                if (!text.substr(0, end).empty()) {
                    marker();
                    out_.add_verbatim(text.substr(0, end));
                }
                if (end == std::string_view::npos) break;
                new_line();
                text.remove_prefix(end + 1);
            }
            return;
        }
        // White space between tags also arrives as text, and must not use up the label before the
        // item's real text comes.
        if (text.find_first_not_of(" \t\n\r\f") != std::string_view::npos) marker();
        out_.add(text);
    }

    // A list item's number or bullet goes before its first text.
    void marker() {
        if (marker_.empty() || !out_.line_empty()) return;
        out_.add_verbatim(label_before_text(marker_));
        // Cleared once written, so the item's later lines do not repeat the label.
        marker_.clear();
    }

    void new_line() {
        // Within preformatted text a break on an empty line stands for an empty line of the
        // source, which line_break() alone would not keep. In a cell it remains a line_break(), as
        // a row has to stay on one line.
        if (pre_ && !out_.in_cell() && out_.line_empty())
            out_.blank_line();
        else
            out_.line_break();
    }

    void element(const GumboElement& e, int depth) {
        const GumboTag tag = e.tag;
        if (skipped(tag)) return;
        switch (tag) {
        case GUMBO_TAG_BR: new_line(); return;
        case GUMBO_TAG_HR:
            // In a cell the rule is dropped, as a blank line would split the row.
            if (!out_.in_cell()) out_.blank_line();
            return;
        case GUMBO_TAG_TABLE: table(e, depth); return;
        case GUMBO_TAG_UL:
        case GUMBO_TAG_MENU:
        // The list pushed here, or for OL below, is popped at the end of this function. A new case
        // that pushes must reach that end and have its tag named in the test there.
        case GUMBO_TAG_DIR: lists_.push_back({false, NumberStyle::Bullet, 1}); break;
        case GUMBO_TAG_OL: lists_.push_back({true, ordered_style(e), number_attribute(e, "start", 1)}); break;
        case GUMBO_TAG_LI: {
            new_line();
            // An item outside any list gets a bullet.
            List fallback{false, NumberStyle::Bullet, 1};
            List& list = lists_.empty() ? fallback : lists_.back();
            if (list.ordered) {
                // An item's own value also moves the count: after value="5" the next item is 6.
                // `list` refers into lists_, and a nested list may make that vector move its
                // elements, so `next` has to be updated before the children are walked and `list`
                // not used afterwards.
                const int number = number_attribute(e, "value", list.next);
                list.next = number + 1;
                // The label is only stored here; marker() writes it when the first text comes.
                // With type="a" and start="3" the first label is "c.".
                marker_ = format_number(number, list.style) + ".";
            } else {
                marker_ = BULLET;
            }
            children(e.children, depth);
            marker();  // an empty item keeps its number
            new_line();
            return;
        }
        default: break;
        }
        const bool is_block = block(tag);
        if (is_block) new_line();
        // Counted rather than set to true, so that leaving an inner PRE does not end the outer
        // one. It is raised after the opening new_line(), which is thus an ordinary line break.
        if (tag == GUMBO_TAG_PRE) ++pre_;
        children(e.children, depth);
        if (tag == GUMBO_TAG_P && out_.line_empty() && !out_.in_cell()) {
            out_.blank_line();  // an empty paragraph is the writer's blank line
        } else if (is_block) {
            new_line();
        }
        if (tag == GUMBO_TAG_PRE) --pre_;
        if (tag == GUMBO_TAG_UL || tag == GUMBO_TAG_OL || tag == GUMBO_TAG_MENU || tag == GUMBO_TAG_DIR)
            lists_.pop_back();
    }

    // Inside a cell of another table both breaks become spaces, so a nested table stays on the
    // outer row's line.
    void table(const GumboElement& e, int depth) {
        new_line();
        rows(e.children, depth);
        new_line();
    }

    void rows(const GumboVector& nodes, int depth) {
        // Row groups recurse here without passing through walk(), so the depth has to be checked
        // here too.
        check(depth);
        for (unsigned i = 0; i < nodes.length; ++i) {
            const auto* node = static_cast<const GumboNode*>(nodes.data[i]);
            // White space and comments between rows are not content.
            if (node->type != GUMBO_NODE_ELEMENT) continue;
            const GumboElement& e = node->v.element;
            if (e.tag == GUMBO_TAG_TR) {
                // A table inside a cell keeps to the cell's line.
                TableRow cells(out_, out_.in_cell() ? " " : "\t");
                // Only TD and TH make cells. The row and the cell are two levels that walk() never
                // sees, hence depth + 2: for a table at depth 5 the row is at 6, the cell at 7,
                // and children() walks the cell's content at 8.
                for (unsigned j = 0; j < e.children.length; ++j) {
                    const auto* cell = static_cast<const GumboNode*>(e.children.data[j]);
                    if (cell->type == GUMBO_NODE_ELEMENT &&
                        (cell->v.element.tag == GUMBO_TAG_TD || cell->v.element.tag == GUMBO_TAG_TH))
                        cells.cell([&] { children(cell->v.element.children, depth + 2); });
                }
                // TableRow leaves ending the line to its caller.
                new_line();
            } else if (e.tag == GUMBO_TAG_CAPTION) {
                walk(node, depth + 1);
            } else {
                rows(e.children, depth + 1);  // thead, tbody, tfoot
            }
        }
    }

    PlainText& out_;
    // Open lists, the innermost last; items count in the last one.
    std::vector<List> lists_;
    // The label waiting for its item's first text; empty when none is waiting.
    std::string marker_;
    // The number of PRE elements around the current node; above zero, white space is kept.
    int pre_ = 0;
};

// Elements that nest nothing in the count below: empty ones, and those whose
// end tag may be left out (the parser closes them when the next one starts).
bool counted_as_nesting(std::string_view name) {
    // Names are compared in lower case, so the caller has to convert them first. A raw_text() name
    // must not be added here: tag_depth() passes over these names before it looks for raw text,
    // and would then read the content as tags.
    static constexpr std::array<std::string_view, 40> flat = {
        "area",  "base",   "br",    "col",   "embed", "hr",    "img",      "input", "link",    "meta",
        "param", "source", "track", "wbr",   "p",     "li",    "dt",       "dd",    "option",  "optgroup",
        "tr",    "td",     "th",    "thead", "tbody", "tfoot", "colgroup", "rb",    "rt",      "rtc",
        "rp",    "html",   "head",  "body",  "a",     "nobr",  "button",   "form",  "caption", "frame"};
    return std::find(flat.begin(), flat.end(), name) == flat.end();
}

// Elements whose content is text up to their end tag.
bool raw_text(std::string_view name) {
    return name == "script" || name == "style" || name == "textarea" || name == "title" || name == "xmp" ||
           name == "iframe" || name == "noembed" || name == "noframes";
}

// Plain comparisons do not depend on the locale and take bytes above 127, which may be negative as
// char and are not valid arguments for std::isalnum.
bool ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// How deep the page's start tags nest, counted from its tags alone. gumbo
// has no limit of its own, and its memory grows with the square of the
// depth (10,000 nested elements take a gigabyte), so a page is measured
// before it is parsed. The count is rough (stray end tags, a `>` inside an
// attribute) but follows the page's own nesting.
int tag_depth(std::string_view html) {
    // `depth` is the number of counted elements open at this point, `deepest` the most seen so
    // far. For "<div><p><b>x</b></p></div>" div makes 1, p is passed over, b makes 2, and the
    // result is 2.
    int depth = 0;
    int deepest = 0;
    std::size_t i = 0;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        // Tags inside a comment do not count. A comment that never ends takes the rest of the page
        // with it.
        if (html.substr(i, 4) == "<!--") {
            const std::size_t end = html.find("-->", i + 4);
            if (end == std::string_view::npos) break;
            i = end + 3;
            continue;
        }
        const bool closing = i + 1 < html.size() && html[i + 1] == '/';
        const std::size_t start = i + (closing ? 2 : 1);
        std::size_t end = start;
        while (end < html.size() && ascii_alnum(html[end])) ++end;
        // A "<" without a name after it, as in "a < b" or "<!DOCTYPE", opens no element; the
        // search goes on from the next character.
        if (end == start) {
            ++i;
            continue;
        }
        std::string name(html.substr(start, end - start));
        std::transform(name.begin(), name.end(), name.begin(), ascii_lower);
        const std::size_t close = html.find('>', end);
        if (close == std::string_view::npos) break;
        const bool self_closing = html[close - 1] == '/';
        i = close + 1;
        // Start and end tags of these names are both passed over, so a "</p>" does not lower a
        // count that its "<p>" never raised.
        if (!counted_as_nesting(name)) continue;
        if (closing) {
            // Held at zero, so that stray end tags cannot hide later nesting: "</div></div><div>"
            // counts 1, not -1.
            depth = std::max(depth - 1, 0);
        } else if (raw_text(name)) {
            // Its text may hold anything that looks like a tag.
            const std::string end_tag = "</" + name;
            // Other end tags in the text, such as a "</b>" inside a script's string, are stepped
            // over, and letter case does not matter. If the element is never closed, the rest of
            // the page is its text and the scan ends.
            std::size_t at = i;
            while ((at = html.find("</", at)) != std::string_view::npos) {
                std::string seen(html.substr(at, end_tag.size()));
                std::transform(seen.begin(), seen.end(), seen.begin(), ascii_lower);
                if (seen == end_tag) break;
                at += 2;
            }
            i = at == std::string_view::npos ? html.size() : at;
        } else if (!self_closing) {
            deepest = std::max(deepest, ++depth);
        }
    }
    return deepest;
}

}  // namespace

void html_to_text(std::string_view utf8, PlainText& out) {
    // Refused here already what the walker would refuse, long before gumbo
    // has spent its memory on it; a margin for the rough count.
    if (tag_depth(utf8) > 4 * MAX_NESTING)
        refuse(translatable("The web page nests elements more than {limit} deep."),
               {{"limit", std::to_string(MAX_NESTING)}});
    // Owned here because the walker may still refuse the page by throwing, and the tree has to be
    // freed then too.
    const std::unique_ptr<GumboOutput, OutputCloser> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, utf8.data(), utf8.size()));
    if (!output) refuse(translatable("The web page cannot be read."));
    // A new walker for each call, so open lists and waiting labels do not pass from one EPUB
    // document to the next. It writes straight into `out`, so text from before a refusal stays
    // there.
    HtmlWalker(out).walk(output->document, 0);
}

// The encoding is left empty, since the text arrives already decoded; decoded() in readers.h fills
// it in afterwards.
Reading read_html(std::string_view utf8) {
    PlainText out;
    html_to_text(utf8, out);
    return {out.finish(), {}, {}};
}

}  // namespace kelvaro::received
