// PDF through poppler's C++ interface: each page's text in reading order,
// a blank line between pages; a page without text (a scanned image) is
// reported, a document locked by a password refused.
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <climits>
#include <memory>
#include <mutex>

#include "platform/narrow_path.h"
#include "platform/resource_folder.h"
#include "received/internal/plain_text.h"
#include "received/internal/readers.h"

namespace kelvaro::received {

namespace {

// poppler's complaints about damaged files go to standard error otherwise;
// what matters reaches the user as a message.
void quiet(const std::string&, void*) {}

}  // namespace

Reading read_pdf(std::string_view bytes) {
    static std::once_flag silenced;
    std::call_once(silenced, [] {
        poppler::set_debug_error_function(quiet, nullptr);
#ifdef _WIN32
        // poppler-data's maps sit beside the program (Linux has Debian's),
        // named in the ANSI code page poppler opens files in.
        poppler::set_data_dir(platform::narrow_path(platform::resource_path("poppler")).string());
#endif
    });
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        refuse(translatable("The file is larger than {size} MiB."), {{"size", std::to_string(INT_MAX >> 20)}});
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!document) refuse(translatable("The file is damaged, or it is not {format}."), {{"format", "PDF"}});
    if (document->is_locked()) refuse(translatable("The PDF file is protected by a password."));
    const int pages = document->pages();
    if (pages > MAX_PDF_PAGES)
        refuse(translatable("The PDF file has more than {count} pages."), {{"count", std::to_string(MAX_PDF_PAGES)}});
    Reading reading;
    PlainText out;
    for (int i = 0; i < pages; ++i) {
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        std::string text;
        if (page) {
            const poppler::byte_array utf8 =
                page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
            text.assign(utf8.begin(), utf8.end());
        }
        for (char& c : text)
            if (c == '\f') c = '\n';
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
            reading.problems.push_back(Message{translatable("Page {page} has no text; it may be an image."),
                                               {{"page", std::to_string(i + 1)}}});
            continue;
        }
        out.add_lines(text);
        out.blank_line();
    }
    if (pages > 0 && reading.problems.size() == static_cast<std::size_t>(pages))
        refuse(translatable("The PDF file has no text; its pages may be images."));
    reading.text = out.finish();
    return reading;
}

}  // namespace kelvaro::received
