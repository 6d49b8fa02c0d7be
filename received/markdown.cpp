// Markdown through cmark: headings, paragraphs and list items on lines of
// their own, a blank line between blocks as the source has them (none
// between the items of a tight list); emphasis and link marks dropped,
// HTML read as a web page (kept as written where the build reads no HTML).
#include <cmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "received/internal/html_text.h"
#include "received/internal/list_labels.h"
#include "received/internal/readers.h"

namespace kelvaro::received {

namespace {

struct NodeFreer {
    void operator()(cmark_node* n) const { cmark_node_free(n); }
};
struct IterFreer {
    void operator()(cmark_iter* i) const { cmark_iter_free(i); }
};

// Inside a tight list, blocks end their line without a blank one.
bool in_tight_list(cmark_node* node) {
    for (cmark_node* p = cmark_node_parent(node); p; p = cmark_node_parent(p))
        if (cmark_node_get_type(p) == CMARK_NODE_LIST) return cmark_node_get_list_tight(p) != 0;
    return false;
}

class MarkdownWriter {
public:
    void enter(cmark_node* node) {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_LIST:
        case CMARK_NODE_BLOCK_QUOTE:
            if (++depth_ > MAX_NESTING)
                refuse(translatable("The Markdown text nests lists or quotes more than {limit} deep."),
                       {{"limit", std::to_string(MAX_NESTING)}});
            if (cmark_node_get_type(node) == CMARK_NODE_LIST) numbers_.push_back(cmark_node_get_list_start(node));
            break;
        case CMARK_NODE_ITEM: {
            out_.end_line();
            cmark_node* list = cmark_node_parent(node);
            if (cmark_node_get_list_type(list) == CMARK_ORDERED_LIST) {
                const int number = numbers_.empty() ? 1 : numbers_.back()++;
                marker_ = std::to_string(number) + (cmark_node_get_list_delim(list) == CMARK_PAREN_DELIM ? ")" : ".");
            } else {
                marker_ = BULLET;
            }
            break;
        }
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE: text(cmark_node_get_literal(node)); break;
        case CMARK_NODE_CODE_BLOCK:
            out_.end_line();
            put_marker();
            out_.add_lines(literal(node));
            end_block(node);
            break;
        case CMARK_NODE_HTML_BLOCK: {
            out_.end_line();
            put_marker();
            html_to_text(literal(node), out_);
            end_block(node);
            break;
        }
        case CMARK_NODE_SOFTBREAK: out_.add(" "); break;
        case CMARK_NODE_LINEBREAK: out_.end_line(); break;
        case CMARK_NODE_THEMATIC_BREAK: out_.blank_line(); break;
        case CMARK_NODE_PARAGRAPH:
        case CMARK_NODE_HEADING: out_.end_line(); break;
        default: break;  // emphasis, links, images: their text only; inline HTML is markup
        }
    }

    void exit(cmark_node* node) {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_PARAGRAPH:
        case CMARK_NODE_HEADING: end_block(node); break;
        case CMARK_NODE_ITEM:
            put_marker();  // an empty item keeps its number
            out_.end_line();
            break;
        case CMARK_NODE_LIST:
        case CMARK_NODE_BLOCK_QUOTE:
            --depth_;
            if (cmark_node_get_type(node) == CMARK_NODE_LIST) numbers_.pop_back();
            end_block(node);
            break;
        default: break;
        }
    }

    std::string finish() { return out_.finish(); }

private:
    static std::string literal(cmark_node* node) {
        const char* text = cmark_node_get_literal(node);
        return text ? text : "";
    }

    void text(const char* literal) {
        if (!literal || !*literal) return;
        put_marker();
        out_.add(literal);
    }

    void put_marker() {
        if (marker_.empty() || !out_.line_empty()) return;
        out_.add_verbatim(label_before_text(marker_));
        marker_.clear();
    }

    void end_block(cmark_node* node) {
        if (in_tight_list(node))
            out_.end_line();
        else
            out_.blank_line();
    }

    PlainText out_;
    std::vector<int> numbers_;
    std::string marker_;
    int depth_ = 0;
};

}  // namespace

Reading read_markdown(std::string_view utf8) {
    const std::unique_ptr<cmark_node, NodeFreer> document(
        cmark_parse_document(utf8.data(), utf8.size(), CMARK_OPT_DEFAULT));
    if (!document) refuse(translatable("The Markdown text cannot be read."));
    MarkdownWriter writer;
    const std::unique_ptr<cmark_iter, IterFreer> iter(cmark_iter_new(document.get()));
    for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(iter.get());
        if (event == CMARK_EVENT_ENTER)
            writer.enter(node);
        else if (event == CMARK_EVENT_EXIT)
            writer.exit(node);
    }
    std::string text = writer.finish();
    return {std::move(text), {}, {}};
}

}  // namespace kelvaro::received
