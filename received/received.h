#pragma once
// Reading the files transcribers receive (legacy-encoded text, Word,
// OpenDocument, web pages, EPUB, Markdown, PDF) into plain text that keeps
// their structure: one paragraph a line, headings and list items on lines
// of their own (a list item with its number or bullet), a blank line
// between blocks where the source has one, a table row by row with a tab
// between cells. Every format goes through a well-kept library; every
// reader is bounded and says in words what was wrong.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "base/message.h"

namespace kelvaro::received {

// One value per row of the format table (internal/readers.h).
enum class Format { Text, Docx, Odt, Html, Epub, Markdown, Pdf };

// The largest file read at all, and the largest text made from one: the
// text must fit a workspace package entry.
inline constexpr std::uint64_t MAX_FILE_SIZE = std::uint64_t{256} << 20;  // 256 MiB
inline constexpr std::size_t MAX_TEXT_SIZE = std::size_t{64} << 20;       // 64 MiB
// Inside a ZIP container (DOCX, ODT, EPUB).
inline constexpr std::uint64_t MAX_PART_SIZE = std::uint64_t{64} << 20;    // one entry, inflated
inline constexpr std::uint64_t MAX_PARTS_SIZE = std::uint64_t{256} << 20;  // every entry read, inflated
inline constexpr std::uint64_t MAX_ENTRIES = 20000;
// Elements inside elements (XML, HTML), lists inside lists (Markdown).
inline constexpr int MAX_NESTING = 256;
inline constexpr int MAX_PDF_PAGES = 5000;
inline constexpr std::size_t MAX_SPINE_ITEMS = 5000;

// A key of a format (its extension, "htm", "xhtml", "markdown", "text"),
// any letter case, with or without the dot.
std::optional<Format> parse_format(std::string_view key);
std::optional<Format> format_for_path(const std::filesystem::path& path);
// Each format's first key, in the table's order, `separator` between them
// and `last` before the last: "txt, docx, ... or pdf".
std::string format_keys(std::string_view separator, std::string_view last);
// The file dialog's wildcard: every format together, then each on its own,
// its texts given by `translate` in the user's language.
std::string dialog_wildcard(const std::function<std::string(const char*)>& translate);

struct Reading {
    std::string text;
    // What could not be read although the rest could (an image-only page).
    std::vector<Message> problems;
    // The encoding the text was read in, for a format that has one.
    std::string encoding;
};

// Both in base/errors.h, for the import issues that carry the choices.
using kelvaro::EncodingChoice;
using kelvaro::EncodingUnsureError;

// Reads `bytes` as `format`; `encoding` (an ICU converter name) for a
// format made of text, detected when absent. InvalidValueError (a Message
// saying what was wrong) for a file it cannot read.
Reading read_bytes(std::string_view bytes, Format format, const std::optional<std::string>& encoding = std::nullopt);
// The same for a file, its format from its extension unless given.
// FileSystemError when it cannot be read at all.
Reading read_file(const std::filesystem::path& path, std::optional<Format> format = std::nullopt,
                  const std::optional<std::string>& encoding = std::nullopt);

}  // namespace kelvaro::received
