#pragma once
// The readers behind received.h, one file each, and the table of the
// formats they read. A new format is its reader, its row here and its
// value of received::Format.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "received/received.h"

namespace kelvaro::received {

// Text in any encoding ICU converts, as UTF-8; detected when `encoding` is
// absent. `markup`: the detector skips what is between < and >.
Reading decode_text(std::string_view bytes, const std::optional<std::string>& encoding, bool markup = false);

Reading read_docx(std::string_view bytes);
Reading read_odt(std::string_view bytes);
Reading read_html(std::string_view utf8);
Reading read_epub(std::string_view bytes);
Reading read_markdown(std::string_view utf8);
Reading read_pdf(std::string_view bytes);

// Every reader in one shape for the table: `encoding` counts for a format
// made of text only.
using Reader = Reading (*)(std::string_view bytes, const std::optional<std::string>& encoding);

// A format made of text: decoded as it says (markup: the detector skips
// tags), then read as that format; the reading keeps the encoding.
template <Reading (*read)(std::string_view utf8), bool markup = false>
Reading decoded(std::string_view bytes, const std::optional<std::string>& encoding) {
    Reading source = decode_text(bytes, encoding, markup);
    Reading reading = read(source.text);
    reading.encoding = std::move(source.encoding);
    return reading;
}

// A container that says its own encoding.
template <Reading (*read)(std::string_view bytes)>
Reading binary(std::string_view bytes, const std::optional<std::string>& /*encoding*/) {
    return read(bytes);
}

inline Reading plain(std::string_view bytes, const std::optional<std::string>& encoding) {
    return decode_text(bytes, encoding);
}

struct FormatRow {
    Format format;
    // The first is the extension and kelvaro-convert's --from value; the
    // others are taken too. Any letter case.
    std::array<std::string_view, 3> keys;
    // The file dialog's line for the format: translatable, and its
    // patterns name both letter cases (GTK matches case).
    const char* wildcard;
    Reader read;
};

inline constexpr FormatRow FORMATS[] = {
    {Format::Text, {"txt", "text"}, translatable("Text files (*.txt)|*.txt;*.TXT"), plain},
    {Format::Docx, {"docx"}, translatable("Word documents (*.docx)|*.docx;*.DOCX"), binary<read_docx>},
    {Format::Odt, {"odt"}, translatable("OpenDocument text (*.odt)|*.odt;*.ODT"), binary<read_odt>},
    {Format::Html,
     {"html", "htm", "xhtml"},
     translatable("Web pages (*.html, *.htm, *.xhtml)|*.html;*.HTML;*.htm;*.HTM;*.xhtml"),
     decoded<read_html, true>},
    {Format::Epub, {"epub"}, translatable("EPUB books (*.epub)|*.epub;*.EPUB"), binary<read_epub>},
    {Format::Markdown,
     {"md", "markdown"},
     translatable("Markdown (*.md)|*.md;*.MD;*.markdown"),
     decoded<read_markdown>},
    {Format::Pdf, {"pdf"}, translatable("PDF (*.pdf)|*.pdf;*.PDF"), binary<read_pdf>},
};

// InvalidValueError with `format` and its fields.
[[noreturn]] void refuse(const char* format, std::vector<std::pair<std::string, std::string>> fields = {});

}  // namespace kelvaro::received
