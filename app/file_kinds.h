#pragma once
// The file-type choices of the file dialogs, one per kind of file the
// window reads or writes. English, translated where a dialog shows them.

#include <wx/translation.h>

namespace kelvaro {

inline constexpr const char* CSV_WILDCARD = wxTRANSLATE("CSV files (*.csv)|*.csv");
inline constexpr const char* KVZ_WILDCARD = wxTRANSLATE("Kelvaro files (*.kvz)|*.kvz");
inline constexpr const char* TXT_WILDCARD = wxTRANSLATE("Text files (*.txt)|*.txt");
// What Import reads besides packages (storage/received); GTK matches letter case.
inline constexpr const char* RECEIVED_WILDCARD = wxTRANSLATE(
    "Documents (*.txt, *.docx, *.odt, *.html, *.epub, *.md, *.pdf)|"
    "*.txt;*.TXT;*.docx;*.DOCX;*.odt;*.ODT;*.html;*.HTML;*.htm;*.HTM;*.xhtml;*.epub;*.EPUB;*.md;*.MD;"
    "*.markdown;*.pdf;*.PDF|Text files (*.txt)|*.txt;*.TXT|Word documents (*.docx)|*.docx;*.DOCX|"
    "OpenDocument text (*.odt)|*.odt;*.ODT|Web pages (*.html, *.htm, *.xhtml)|*.html;*.HTML;*.htm;*.HTM;"
    "*.xhtml|EPUB books (*.epub)|*.epub;*.EPUB|Markdown (*.md)|*.md;*.MD;*.markdown|PDF (*.pdf)|*.pdf;*.PDF");
inline constexpr const char* BRL_WILDCARD = wxTRANSLATE("Braille files (*.brl)|*.brl");
inline constexpr const char* BRF_WILDCARD = wxTRANSLATE("Braille ASCII files (*.brf)|*.brf");
inline constexpr const char* PEF_WILDCARD = wxTRANSLATE("Portable Embosser Format files (*.pef)|*.pef");
inline constexpr const char* HTML_WILDCARD = wxTRANSLATE("HTML files (*.html)|*.html");

}  // namespace kelvaro
