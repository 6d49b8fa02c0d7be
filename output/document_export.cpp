#include "output/document_export.h"

#include <stdexcept>

#include "base/file_io.h"
#include "base/unicode_text.h"
#include "output/embosser_formats.h"
#include "output/proof_copy.h"

namespace kelvaro::document_export {

namespace dw = document_workspace;

namespace {

struct FormatName {
    Format format;
    std::string_view key;
};
constexpr FormatName FORMAT_NAMES[] = {
    {Format::Kvz, "kvz"}, {Format::Brl, "brl"}, {Format::Brf, "brf"}, {Format::Pef, "pef"}, {Format::ProofCopy, "html"},
};

}  // namespace

std::optional<Format> parse_format(std::string_view key) {
    for (const auto& f : FORMAT_NAMES)
        if (f.key == key) return f.format;
    return std::nullopt;
}

Format format_of(std::string_view key) {
    if (auto format = parse_format(key)) return *format;
    throw std::invalid_argument("unknown export format '" + std::string(key) + "'");
}

std::string_view key_of(Format format) {
    for (const auto& f : FORMAT_NAMES)
        if (f.format == format) return f.key;
    return {};
}

std::string extension_for(Format format) {
    switch (format) {
    case Format::Kvz: return dw::KVZ_EXTENSION;
    case Format::Brl: return dw::BRL_EXTENSION;
    case Format::Brf: return BRF_EXTENSION;
    case Format::Pef: return PEF_EXTENSION;
    case Format::ProofCopy: return HTML_EXTENSION;
    }
    return dw::BRL_EXTENSION;
}

std::string extension_for(const std::string& format_key) { return extension_for(format_of(format_key)); }

std::vector<paging::Page> pages_of(const dw::Document& document, const PageSetup& setup, int* width) {
    const auto lines = paging::braille_lines(text::to_u32(document.braille.value_or("")));
    const int w = paging::line_width(lines, setup.width);
    if (width) *width = w;
    return paging::paginate(lines, w, setup.layout);
}

std::string render(const dw::Document& document, Format format, const PageSetup& setup, const ProofCopyText& proof) {
    int width = 0;
    switch (format) {
    case Format::Brf: return embosser_formats::format_brf(pages_of(document, setup));
    case Format::Pef: {
        const auto pages = pages_of(document, setup, &width);
        int rows = paging::clamp_lines_per_page(setup.layout.lines_per_page);
        if (rows == 0) rows = static_cast<int>(pages.front().rows.size());
        return embosser_formats::format_pef(
            pages, width, rows, {document.name, embosser_formats::new_identifier(), embosser_formats::today()});
    }
    case Format::ProofCopy:
        return proof_copy::format_html(pages_of(document, setup), text::split_lines(proof.print),
                                       {document.name, proof.page_heading, proof.language}, proof.font_file);
    case Format::Kvz:
    case Format::Brl: break;
    }
    throw std::invalid_argument("'" + std::string(key_of(format)) + "' is written as a file, not rendered");
}

void write(const dw::Document& document, const std::filesystem::path& path, Format format, const PageSetup& setup,
           const ProofCopyText& proof) {
    switch (format) {
    case Format::Kvz: dw::save_document_package(path, document, false); return;
    case Format::Brl: dw::export_document_brl(path, document); return;
    case Format::Brf:
    case Format::Pef:
    case Format::ProofCopy: {
        const std::string bytes = render(document, format, setup, proof);
        file_io::create_directories(path.parent_path());
        file_io::write_atomically(path, bytes);
        return;
    }
    }
}

void write(const dw::Document& document, const std::filesystem::path& path, const std::string& format_key,
           const PageSetup& setup) {
    write(document, path, format_of(format_key), setup);
}

std::filesystem::path path_in_folder(const std::filesystem::path& folder, const std::string& name, Format format) {
    return folder / file_io::path_from_utf8(name + extension_for(format));
}

void write_all(const std::filesystem::path& folder, const std::vector<dw::Document>& documents, Format format,
               const PageSetup& setup) {
    file_io::create_directories(folder);
    for (const auto& d : documents) write(d, path_in_folder(folder, d.name, format), format, setup);
}

}  // namespace kelvaro::document_export
