#pragma once
// A proof copy for a sighted proofreader: an HTML page that shows each print
// line above the braille line made from it, page by page, the braille in
// the SimBraille face (embedded, so the file can be mailed on its own).

#include <filesystem>
#include <string>
#include <vector>

#include "output/paging.h"

namespace kelvaro::proof_copy {

struct Texts {
    std::string title;         // the document's name
    std::string page_heading;  // "Page {page}", already translated
    std::string language;      // of the print text, as a BCP 47 tag
};

// `print_lines[i]` is the source text placed on braille line i. The font
// file is embedded when it can be read; without it the browser's own
// braille font shows the cells.
std::string format_html(const std::vector<paging::Page>& pages, const std::vector<std::u32string>& print_lines,
                        const Texts& texts, const std::filesystem::path& font_file);

}  // namespace kelvaro::proof_copy
