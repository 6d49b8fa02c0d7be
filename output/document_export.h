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

#include "base/message.h"
#include "output/paging.h"
#include "storage/document_workspace.h"

namespace kelvaro::document_export {

// One value per row of FORMATS below.
enum class Format { Kvz, Brl, Brf, Pef, ProofCopy };

inline constexpr const char* BRF_EXTENSION = ".brf";
inline constexpr const char* PEF_EXTENSION = ".pef";
inline constexpr const char* HTML_EXTENSION = ".html";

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

// A paged format's bytes (PEF and the proof copy carry the document's name
// as their title).
using Renderer = std::string (*)(const document_workspace::Document& document, const PageSetup& setup,
                                 const ProofCopyText& proof);
std::string render_brf(const document_workspace::Document& document, const PageSetup& setup,
                       const ProofCopyText& proof);
std::string render_pef(const document_workspace::Document& document, const PageSetup& setup,
                       const ProofCopyText& proof);
std::string render_proof_copy(const document_workspace::Document& document, const PageSetup& setup,
                              const ProofCopyText& proof);
// The workspace's own forms, KVZ and BRL, written as files.
using FileWriter = void (*)(const document_workspace::Document& document, const std::filesystem::path& path);
void write_package(const document_workspace::Document& document, const std::filesystem::path& path);
void write_braille(const document_workspace::Document& document, const std::filesystem::path& path);

// One row per format; a new format is its writer and a row.
struct FormatRow {
    Format format;
    // What users and files see: the Export menus' label lower-cased,
    // kelvaro-convert's --format value, the extension without its dot.
    std::string_view key;
    const char* extension;
    // The menu item and the save dialog's wildcard, both translatable.
    const char* label;
    char mnemonic;
    const char* wildcard;
    // Export and Export All list it (the proof copy has a command of its
    // own, which needs the converted text).
    bool in_export_menus;
    // kelvaro-convert writes it to standard output.
    bool converted;
    // One of the two.
    Renderer render;
    FileWriter write;
};

inline constexpr FormatRow FORMATS[] = {
    {Format::Kvz, "kvz", document_workspace::KVZ_EXTENSION, translatable("KVZ"), 'K',
     translatable("Kelvaro files (*.kvz)|*.kvz"), true, false, nullptr, write_package},
    {Format::Brl, "brl", document_workspace::BRL_EXTENSION, translatable("BRL"), 'L',
     translatable("Braille files (*.brl)|*.brl"), true, false, nullptr, write_braille},
    {Format::Brf, "brf", BRF_EXTENSION, translatable("BRF"), 'F', translatable("Braille ASCII files (*.brf)|*.brf"),
     true, true, render_brf, nullptr},
    {Format::Pef, "pef", PEF_EXTENSION, translatable("PEF"), 'P',
     translatable("Portable Embosser Format files (*.pef)|*.pef"), true, true, render_pef, nullptr},
    {Format::ProofCopy, "html", HTML_EXTENSION, translatable("Proof Copy (HTML)"), 'H',
     translatable("HTML files (*.html)|*.html"), false, false, render_proof_copy, nullptr},
};

const FormatRow& row_of(Format format);
// The key users and files see; none for any other.
std::optional<Format> parse_format(std::string_view key);
// parse_format, for a key that must be one: std::invalid_argument otherwise.
Format format_of(std::string_view key);
std::string_view key_of(Format format);

// ".kvz", ".brl", ".brf", ".pef" or ".html".
std::string extension_for(Format format);

// The bytes of a paged format. KVZ and BRL are the workspace's own forms,
// written by write() only: std::invalid_argument.
std::string render(const document_workspace::Document& document, Format format, const PageSetup& setup,
                   const ProofCopyText& proof = {});

// Writes one document in `format`, atomically.
void write(const document_workspace::Document& document, const std::filesystem::path& path, Format format,
           const PageSetup& setup, const ProofCopyText& proof = {});

// `folder`/NAME.EXT for a document.
std::filesystem::path path_in_folder(const std::filesystem::path& folder, const std::string& name, Format format);

// Every document into `folder` (created when missing), replacing files of
// the same names; stops at the first failure.
void write_all(const std::filesystem::path& folder, const std::vector<document_workspace::Document>& documents,
               Format format, const PageSetup& setup);

}  // namespace kelvaro::document_export
