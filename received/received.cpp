#include "received/received.h"

#include <iterator>
#include <stdexcept>

#include "base/file_io.h"
#include "base/unicode_text.h"
#include "received/internal/readers.h"

namespace kelvaro::received {

namespace {

const FormatRow& row_of(Format format) {
    for (const auto& row : FORMATS)
        if (row.format == format) return row;
    throw std::invalid_argument("a received format without a row");
}

// The wildcard's patterns, after its label.
std::string_view patterns_of(std::string_view wildcard) { return wildcard.substr(wildcard.find('|') + 1); }

}  // namespace

void refuse(const char* format, std::vector<std::pair<std::string, std::string>> fields) {
    throw InvalidValueError(Message{format, std::move(fields)});
}

std::optional<Format> parse_format(std::string_view key) {
    if (key.starts_with(".")) key.remove_prefix(1);
    const std::string folded = text::case_fold(key);
    for (const auto& row : FORMATS)
        for (const auto k : row.keys)
            if (!k.empty() && folded == k) return row.format;
    return std::nullopt;
}

std::optional<Format> format_for_path(const std::filesystem::path& path) {
    const std::string extension = file_io::path_to_utf8(path.extension());
    if (extension.empty()) return std::nullopt;
    return parse_format(extension);
}

std::string format_keys(std::string_view separator, std::string_view last) {
    std::string out;
    for (std::size_t i = 0; i < std::size(FORMATS); ++i) {
        if (i > 0) out += i + 1 == std::size(FORMATS) ? last : separator;
        out += FORMATS[i].keys.front();
    }
    return out;
}

std::string dialog_wildcard(const std::function<std::string(const char*)>& translate) {
    std::string extensions;
    std::string patterns;
    std::string each;
    for (const auto& row : FORMATS) {
        if (!extensions.empty()) extensions += ", ";
        extensions.append("*.").append(row.keys.front());
        if (!patterns.empty()) patterns += ';';
        patterns += patterns_of(row.wildcard);
        each.append("|").append(translate(row.wildcard));
    }
    return translate(translatable("Documents")) + " (" + extensions + ")|" + patterns + each;
}

Reading read_bytes(std::string_view bytes, Format format, const std::optional<std::string>& encoding) {
    Reading reading = row_of(format).read(bytes, encoding);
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
