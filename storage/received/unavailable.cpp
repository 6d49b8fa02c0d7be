// The Windows build has no gumbo: web pages and EPUB books are refused with
// a message instead of failing the build.
#include "storage/received/html_text.h"
#include "storage/received/readers.h"

namespace kelvaro::received {

namespace {

[[noreturn]] void unavailable(const char* format) {
    refuse(translatable("This build of Kelvaro cannot read {format} files."), {{"format", format}});
}

}  // namespace

bool reads_html() { return false; }
void html_to_text(std::string_view, PlainText&) { unavailable("HTML"); }
Reading read_html(std::string_view) { unavailable("HTML"); }
Reading read_epub(std::string_view) { unavailable("EPUB"); }

}  // namespace kelvaro::received
