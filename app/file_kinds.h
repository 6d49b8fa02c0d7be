#pragma once
// The file-type choices of the file dialogs that no format table holds:
// the dictionaries' CSV files. English, translated where a dialog shows
// them. Import and export take theirs from received/ and output/'s tables.

#include <wx/translation.h>

namespace kelvaro {

inline constexpr const char* CSV_WILDCARD = wxTRANSLATE("CSV files (*.csv)|*.csv");

}  // namespace kelvaro
