// Build tool: the user guide's Markdown as one HTML page, through cmark.
// guide_html LANGUAGE INPUT.md OUTPUT.html — the page's title is the
// guide's first heading; LANGUAGE goes to <html lang>.
#include <cmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Looks at each source character once, so the ampersands it adds are not escaped again. Double
// quotes are covered because one result lands inside a quoted attribute. Other bytes pass
// unchanged, which keeps UTF-8 sequences whole.
std::string escaped(const std::string& text) {
    std::string result;
    for (const char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        default: result += c;
        }
    }
    return result;
}

// A match needs the hash and the space at the very start of the line, so deeper headings do not
// count. Without a match, a fixed title is used.
std::string first_heading(const std::string& markdown) {
    std::istringstream lines(markdown);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("# ", 0) == 0) return line.substr(2);
    return "Kelvaro";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: guide_html LANGUAGE INPUT.md OUTPUT.html\n";
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << "guide_html: cannot read " << argv[2] << "\n";
        return 1;
    }
    std::ostringstream source;
    source << in.rdbuf();
    const std::string markdown = source.str();
    // cmark hands over a buffer the caller must free, so the pointer carries std::free as its
    // deleter.
    const std::unique_ptr<char, decltype(&std::free)> body(
        cmark_markdown_to_html(markdown.data(), markdown.size(), CMARK_OPT_DEFAULT | CMARK_OPT_SMART), &std::free);
    std::string language = argv[1];
    // HTML language tags are joined by hyphens: zh_TW becomes zh-TW.
    for (char& c : language)
        if (c == '_') c = '-';
    std::ofstream out(argv[3], std::ios::binary);
    out << "<!DOCTYPE html>\n<html lang=\"" << escaped(language) << "\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        << "<title>" << escaped(first_heading(markdown)) << "</title>\n"
        << "<style>body { max-width: 48em; margin: 1em auto; padding: 0 1em; font-family: sans-serif; "
           "line-height: 1.5; } kbd { font-family: monospace; font-weight: bold; }</style>\n"
        << "</head>\n<body>\n<main>\n"
        << body.get() << "</main>\n</body>\n</html>\n";
    // A failed open also ends up here, since the stream stays failed and the writes above do
    // nothing.
    if (!out) {
        std::cerr << "guide_html: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
