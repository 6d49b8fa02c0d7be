#pragma once
// A web page's text through gumbo, an HTML5 parser: for HTML, EPUB's
// XHTML and the HTML inside Markdown.

#include <string_view>

#include "received/internal/plain_text.h"

namespace kelvaro::received {

// Writes the text of the page (or fragment) `utf8` into `out`.
void html_to_text(std::string_view utf8, PlainText& out);

}  // namespace kelvaro::received
