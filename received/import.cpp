/*
 * Gives batch_import a callback that names one file after its stem, reads it, and returns the
 * document together with the problems its reader reported.
 */
#include "received/import.h"

#include <optional>

#include "base/file_io.h"
#include "received/received.h"

namespace kelvaro::received {

namespace dw = document_workspace;

std::pair<std::vector<dw::Document>, std::vector<dw::BatchIssue>> import_files(
    const std::vector<std::filesystem::path>& paths, const std::set<std::string>& existing_names,
    const std::map<std::filesystem::path, std::string>& encodings) {
    return dw::batch_import(paths, existing_names, [&](const std::filesystem::path& path) {
        // The name is checked before the file is read.
        const std::string name = dw::normalize_document_name(file_io::path_to_utf8(path.stem()));
        // Paths are compared as written, without resolving them, so a key in `encodings` must be
        // spelled as in `paths` to be found.
        const auto chosen = encodings.find(path);
        Reading reading =
            read_file(path, std::nullopt, chosen == encodings.end() ? std::nullopt : std::optional(chosen->second));
        return std::pair{dw::Document{name, std::move(reading.text), std::nullopt}, std::move(reading.problems)};
    });
}

}  // namespace kelvaro::received
