#pragma once
// A document in the export formats: its package (KVZ), its braille as it
// stands (BRL), laid out on pages for an embosser (BRF, PEF), or a proof
// copy (HTML) with the print text above each braille line. The window's
// exports, the proof copy and kelvaro-convert all write through here.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/paging.h"
#include "storage/document_workspace.h"

namespace kelvaro::document_export {

enum class Format { Kvz, Brl, Brf, Pef, ProofCopy };

inline constexpr const char* BRF_EXTENSION = ".brf";
inline constexpr const char* PEF_EXTENSION = ".pef";
inline constexpr const char* HTML_EXTENSION = ".html";

// The key users and files see ("kvz", "brl", "brf", "pef", "html": the
// Export menus' labels lower-cased, kelvaro-convert's --format values, the
// extensions without the dot); none for any other.
std::optional<Format> parse_format(std::string_view key);
// parse_format, for a key that must be one: std::invalid_argument otherwise.
Format format_of(std::string_view key);
std::string_view key_of(Format format);

// ".kvz", ".brl", ".brf", ".pef" or ".html".
std::string extension_for(Format format);
std::string extension_for(const std::string& format_key);

struct PageSetup {
    paging::Layout layout;
    // Cells per row when the braille has no lines to measure (an empty
    // document); otherwise the braille's own widest line.
    int width = 40;
};

// What a proof copy shows besides the braille.
struct ProofCopyText {
    std::u32string print;      // the source text on each braille line, lines split at LF
    std::string page_heading;  // "Page {page}", already translated
    std::string language;      // of the print text, as a BCP 47 tag
    std::filesystem::path font_file;
};

// The braille of `document` laid out on pages.
std::vector<paging::Page> pages_of(const document_workspace::Document& document, const PageSetup& setup,
                                   int* width = nullptr);

// The bytes of a paged format (BRF, PEF, proof copy; PEF and the proof
// copy carry the document's name as their title). KVZ and BRL are the
// workspace's own forms, written by write() only: std::invalid_argument.
std::string render(const document_workspace::Document& document, Format format, const PageSetup& setup,
                   const ProofCopyText& proof = {});

// Writes one document in `format`, atomically.
void write(const document_workspace::Document& document, const std::filesystem::path& path, Format format,
           const PageSetup& setup, const ProofCopyText& proof = {});
void write(const document_workspace::Document& document, const std::filesystem::path& path,
           const std::string& format_key, const PageSetup& setup);

// `folder`/NAME.EXT for a document.
std::filesystem::path path_in_folder(const std::filesystem::path& folder, const std::string& name, Format format);

// Every document into `folder` (created when missing), replacing files of
// the same names; stops at the first failure.
void write_all(const std::filesystem::path& folder, const std::vector<document_workspace::Document>& documents,
               Format format, const PageSetup& setup);

}  // namespace kelvaro::document_export
