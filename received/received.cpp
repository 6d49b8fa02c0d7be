#include "received/received.h"

#include <array>

#include "base/file_io.h"
#include "base/unicode_text.h"
#include "received/internal/readers.h"

namespace kelvaro::received {

namespace {

struct Known {
    const char* key;
    Format format;
};
// The first key of a format is its extension.
constexpr std::array KNOWN = {
    Known{"txt", Format::Text},          Known{"text", Format::Text}, Known{"docx", Format::Docx},
    Known{"odt", Format::Odt},           Known{"html", Format::Html}, Known{"htm", Format::Html},
    Known{"xhtml", Format::Html},        Known{"epub", Format::Epub}, Known{"md", Format::Markdown},
    Known{"markdown", Format::Markdown}, Known{"pdf", Format::Pdf},
};

}  // namespace

void refuse(const char* format, std::vector<std::pair<std::string, std::string>> fields) {
    throw InvalidValueError(Message{format, std::move(fields)});
}

std::optional<Format> parse_format(std::string_view key) {
    if (key.starts_with(".")) key.remove_prefix(1);
    const std::string folded = text::case_fold(key);
    for (const auto& k : KNOWN)
        if (folded == k.key) return k.format;
    return std::nullopt;
}

std::optional<Format> format_for_path(const std::filesystem::path& path) {
    const std::string extension = file_io::path_to_utf8(path.extension());
    if (extension.empty()) return std::nullopt;
    return parse_format(extension);
}

std::vector<std::string> known_extensions() {
    std::vector<std::string> out;
    for (const auto& k : KNOWN)
        if (std::string_view(k.key) != "text" && std::string_view(k.key) != "markdown")
            out.push_back(std::string(".") + k.key);
    return out;
}

Reading read_bytes(std::string_view bytes, Format format, const std::optional<std::string>& encoding) {
    Reading reading;
    switch (format) {
    case Format::Text: reading = decode_text(bytes, encoding); break;
    case Format::Markdown: {
        Reading source = decode_text(bytes, encoding);
        reading = read_markdown(source.text);
        reading.encoding = source.encoding;
        break;
    }
    case Format::Html: {
        Reading source = decode_text(bytes, encoding, true);
        reading = read_html(source.text);
        reading.encoding = source.encoding;
        break;
    }
    case Format::Docx: reading = read_docx(bytes); break;
    case Format::Odt: reading = read_odt(bytes); break;
    case Format::Epub: reading = read_epub(bytes); break;
    case Format::Pdf: reading = read_pdf(bytes); break;
    }
    // XML parts may carry bytes that are not UTF-8; the text never does.
    if (text::find_invalid_utf8(reading.text)) refuse(translatable("The file holds text that is not valid UTF-8."));
    if (reading.text.size() > MAX_TEXT_SIZE)
        refuse(translatable("The text is larger than {size} MiB."), {{"size", std::to_string(MAX_TEXT_SIZE >> 20)}});
    return reading;
}

Reading read_file(const std::filesystem::path& path, std::optional<Format> format,
                  const std::optional<std::string>& encoding) {
    if (!format) format = format_for_path(path);
    if (!format && path.extension().empty()) refuse(translatable("A file without an extension cannot be imported."));
    if (!format)
        refuse(translatable("Files of the kind \"{extension}\" cannot be imported."),
               {{"extension", file_io::path_to_utf8(path.extension())}});
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > MAX_FILE_SIZE)
        refuse(translatable("The file is larger than {size} MiB."), {{"size", std::to_string(MAX_FILE_SIZE >> 20)}});
    const std::string bytes = file_io::read_bytes(path);
    if (bytes.size() > MAX_FILE_SIZE)
        refuse(translatable("The file is larger than {size} MiB."), {{"size", std::to_string(MAX_FILE_SIZE >> 20)}});
    return read_bytes(bytes, *format, encoding);
}

}  // namespace kelvaro::received
