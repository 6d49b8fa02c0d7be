#include "output/document_export.h"

#include "base/file_io.h"
#include "base/unicode_text.h"
#include "output/embosser_formats.h"

namespace kelvaro::document_export {

namespace dw = document_workspace;

std::string extension_for(const std::string& format_key) {
    if (format_key == "kvz") return dw::KVZ_EXTENSION;
    if (format_key == "brf") return BRF_EXTENSION;
    if (format_key == "pef") return PEF_EXTENSION;
    return dw::BRL_EXTENSION;
}

std::vector<paging::Page> pages_of(const dw::Document& document, const PageSetup& setup, int* width) {
    const auto lines = paging::braille_lines(text::to_u32(document.braille.value_or("")));
    const int w = paging::line_width(lines, setup.width);
    if (width) *width = w;
    return paging::paginate(lines, w, setup.layout);
}

void write(const dw::Document& document, const std::filesystem::path& path, const std::string& format_key,
           const PageSetup& setup) {
    if (format_key == "kvz") {
        dw::save_document_package(path, document, false);
        return;
    }
    if (format_key != "brf" && format_key != "pef") {
        dw::export_document_brl(path, document);
        return;
    }
    int width = 0;
    const auto pages = pages_of(document, setup, &width);
    std::string bytes;
    if (format_key == "brf") {
        bytes = embosser_formats::format_brf(pages);
    } else {
        int rows = paging::clamp_lines_per_page(setup.layout.lines_per_page);
        if (rows == 0) rows = static_cast<int>(pages.front().rows.size());
        bytes = embosser_formats::format_pef(
            pages, width, rows, {document.name, embosser_formats::new_identifier(), embosser_formats::today()});
    }
    file_io::create_directories(path.parent_path());
    file_io::write_atomically(path, bytes);
}

std::filesystem::path path_in_folder(const std::filesystem::path& folder, const std::string& name,
                                     const std::string& format_key) {
    return folder / file_io::path_from_utf8(name + extension_for(format_key));
}

void write_all(const std::filesystem::path& folder, const std::vector<dw::Document>& documents,
               const std::string& format_key, const PageSetup& setup) {
    file_io::create_directories(folder);
    for (const auto& d : documents) write(d, path_in_folder(folder, d.name, format_key), format_key, setup);
}

}  // namespace kelvaro::document_export
