// The Windows build has no gumbo or poppler: web pages, EPUB books and PDF
// files are refused with a message instead of failing the build.
#include "storage/received/html_text.h"
#include "storage/received/readers.h"

namespace kelvaro::received {

namespace {

[[noreturn]] void unavailable(const char* format) {
    refuse(translatable("This build of Kelvaro cannot read {format} files."), {{"format", format}});
}

}  // namespace

void html_to_text(std::string_view, PlainText&) { unavailable("HTML"); }
Reading read_html(std::string_view) { unavailable("HTML"); }
Reading read_epub(std::string_view) { unavailable("EPUB"); }
Reading read_pdf(std::string_view) { unavailable("PDF"); }

}  // namespace kelvaro::received
