#include "app/recent_folders.h"

#include <system_error>

#include "base/file_io.h"
#include "storage/config.h"

namespace fs = std::filesystem;

namespace kelvaro::recent_folders {

const char* key(Kind kind) {
    switch (kind) {
    case Kind::ImportDocument: return "import_document";
    case Kind::ExportDocument: return "export_document";
    case Kind::ExportAllDocuments: return "export_all_documents";
    case Kind::ExportProofCopy: return "export_proof_copy";
    case Kind::ImportDictionary: return "import_dictionary";
    case Kind::ExportDictionary: break;
    }
    return "export_dictionary";
}

fs::path folder(Kind kind) {
    const std::string stored = config::get_folder(key(kind));
    if (stored.empty() || stored.find('\0') != std::string::npos) return {};
    try {
        fs::path path = file_io::path_from_utf8(stored);
        std::error_code ec;
        // A relative path would depend on the working folder; a removed
        // folder (an unplugged stick) leaves the dialog where it would be.
        if (path.is_absolute() && fs::is_directory(path, ec)) return path;
    } catch (const std::exception&) {
        // Not a path on this system (Windows rejects broken UTF-8).
    }
    return {};
}

std::string start_folder(Kind kind) { return file_io::path_to_utf8(folder(kind)); }

void remember_folder(Kind kind, const fs::path& folder) {
    if (folder.empty()) return;
    config::set_folder(key(kind), file_io::path_to_utf8(folder));
}

void remember_file(Kind kind, const fs::path& file) { remember_folder(kind, file.parent_path()); }

}  // namespace kelvaro::recent_folders
