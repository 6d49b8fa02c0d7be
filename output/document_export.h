#pragma once
// Writing a document to the export formats: its package (KVZ), its braille
// as it stands (BRL), or laid out on pages for an embosser (BRF, PEF).

#include <filesystem>
#include <string>
#include <vector>

#include "output/paging.h"
#include "storage/document_workspace.h"

namespace kelvaro::document_export {

// The format keys, as in the Export menus: "kvz", "brl", "brf", "pef".
inline constexpr const char* BRF_EXTENSION = ".brf";
inline constexpr const char* PEF_EXTENSION = ".pef";

// ".kvz", ".brl", ".brf" or ".pef" for a format key (".brl" for an unknown one).
std::string extension_for(const std::string& format_key);

struct PageSetup {
    paging::Layout layout;
    // Cells per row when the braille has no lines to measure (an empty
    // document); otherwise the braille's own widest line.
    int width = 40;
};

// The braille of `document` laid out on pages.
std::vector<paging::Page> pages_of(const document_workspace::Document& document, const PageSetup& setup,
                                   int* width = nullptr);

// Writes one document in the format of `format_key`, atomically.
void write(const document_workspace::Document& document, const std::filesystem::path& path,
           const std::string& format_key, const PageSetup& setup);

// `folder`/NAME.EXT for a document.
std::filesystem::path path_in_folder(const std::filesystem::path& folder, const std::string& name,
                                     const std::string& format_key);

// Every document into `folder` (created when missing), replacing files of
// the same names; stops at the first failure.
void write_all(const std::filesystem::path& folder, const std::vector<document_workspace::Document>& documents,
               const std::string& format_key, const PageSetup& setup);

}  // namespace kelvaro::document_export
