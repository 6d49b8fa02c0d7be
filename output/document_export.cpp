/*
 * Turns a document into one of the export formats by finding its row in the FORMATS table and
 * calling the function stored there. Paged formats go through pages_of, which measures and
 * paginates the braille, and then through a formatter that returns bytes, which write saves. The
 * other formats have a file writer in their row and skip page layout, so render refuses them.
 */
#include "output/document_export.h"

#include <stdexcept>

#include "base/file_io.h"
#include "base/unicode_text.h"
#include "output/embosser_formats.h"
#include "output/proof_copy.h"

namespace kelvaro::document_export {

namespace dw = document_workspace;

const FormatRow& row_of(Format format) {
    for (const auto& row : FORMATS)
        if (row.format == format) return row;
    throw std::invalid_argument("an export format without a row");
}

std::optional<Format> parse_format(std::string_view key) {
    // The match is exact, so brf is found and BRF is not.
    for (const auto& row : FORMATS)
        if (row.key == key) return row.format;
    return std::nullopt;
}

Format format_of(std::string_view key) {
    if (auto format = parse_format(key)) return *format;
    throw std::invalid_argument("unknown export format '" + std::string(key) + "'");
}

std::string_view key_of(Format format) { return row_of(format).key; }

std::string extension_for(Format format) { return row_of(format).extension; }

// Missing braille counts as empty text. The width used for paging is passed out on request, so
// render_pef declares the same width the pages were built with.
std::vector<paging::Page> pages_of(const dw::Document& document, const PageSetup& setup, int* width) {
    const auto lines = paging::braille_lines(text::to_u32(document.braille.value_or("")));
    const int w = paging::line_width(lines, setup.width);
    if (width) *width = w;
    return paging::paginate(lines, w, setup.layout);
}

std::string render_brf(const dw::Document& document, const PageSetup& setup, const ProofCopyText& /*proof*/) {
    return embosser_formats::format_brf(pages_of(document, setup));
}

std::string render_pef(const dw::Document& document, const PageSetup& setup, const ProofCopyText& /*proof*/) {
    int width = 0;
    const auto pages = pages_of(document, setup, &width);
    int rows = paging::clamp_lines_per_page(setup.layout.lines_per_page);
    // Zero lines per page gives no height to declare, so the first page's row count is used: a
    // page of 31 rows gives 31. front() needs paginate to return at least one page.
    if (rows == 0) rows = static_cast<int>(pages.front().rows.size());
    return embosser_formats::format_pef(pages, width, rows,
                                        {document.name, embosser_formats::new_identifier(), embosser_formats::today()});
}

std::string render_proof_copy(const dw::Document& document, const PageSetup& setup, const ProofCopyText& proof) {
    return proof_copy::format_html(pages_of(document, setup), text::split_lines(proof.print),
                                   {document.name, proof.page_heading, proof.language}, proof.font_file);
}

void write_package(const dw::Document& document, const std::filesystem::path& path) {
    dw::save_document_package(path, document, false);
}

void write_braille(const dw::Document& document, const std::filesystem::path& path) {
    dw::export_document_brl(path, document);
}

std::string render(const dw::Document& document, Format format, const PageSetup& setup, const ProofCopyText& proof) {
    const FormatRow& row = row_of(format);
    // Checked before the call, because a row with a file writer holds a null render pointer.
    if (!row.render) throw std::invalid_argument("'" + std::string(row.key) + "' is written as a file, not rendered");
    return row.render(document, setup, proof);
}

void write(const dw::Document& document, const std::filesystem::path& path, Format format, const PageSetup& setup,
           const ProofCopyText& proof) {
    const FormatRow& row = row_of(format);
    if (row.write) {
        row.write(document, path);
        return;
    }
    // Rendering comes first, so an exception there leaves no new folder or file behind.
    const std::string bytes = row.render(document, setup, proof);
    file_io::create_directories(path.parent_path());
    file_io::write_atomically(path, bytes);
}

std::filesystem::path path_in_folder(const std::filesystem::path& folder, const std::string& name, Format format) {
    // The extension is appended, not swapped in, so a document named Part 1.2 becomes Part
    // 1.2.brf.
    return folder / file_io::path_from_utf8(name + extension_for(format));
}

void write_all(const std::filesystem::path& folder, const std::vector<dw::Document>& documents, Format format,
               const PageSetup& setup) {
    file_io::create_directories(folder);
    // An exception from write ends the loop, and files already written stay.
    for (const auto& d : documents) write(d, path_in_folder(folder, d.name, format), format, setup);
}

}  // namespace kelvaro::document_export
