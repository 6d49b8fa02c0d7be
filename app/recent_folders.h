#pragma once
// The folder each file dialog starts in: the one last confirmed for the same
// kind of file, kept in the settings' "folders" section.

#include <filesystem>
#include <string>

namespace kelvaro::recent_folders {

enum class Kind {
    ImportDocument,
    ExportDocument,  // Export and Ctrl+S
    ExportAllDocuments,
    ExportProofCopy,
    ImportDictionary,
    ExportDictionary,
};

// The key under "folders" in config.json.
const char* key(Kind kind);

// The folder to start in: the remembered one while it is still an absolute
// path to an existing folder, else empty (the dialog's own default).
std::filesystem::path folder(Kind kind);

// The same as UTF-8 text, for a dialog's starting folder ("" for none).
std::string start_folder(Kind kind);

// After a confirmed file dialog: remembers the chosen file's folder.
void remember_file(Kind kind, const std::filesystem::path& file);
// After a confirmed folder dialog: remembers the folder itself.
void remember_folder(Kind kind, const std::filesystem::path& folder);

}  // namespace kelvaro::recent_folders
