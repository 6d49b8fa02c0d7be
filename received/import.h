#pragma once
// Received files made workspace documents: the Import command's reader for
// everything but packages (document_workspace::import_packages).

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "storage/document_workspace.h"

namespace kelvaro::received {

// Each file as a pending document, read in the encoding `encodings` gives
// for its path or else detected; document_workspace::batch_import says
// what becomes an issue.
std::pair<std::vector<document_workspace::Document>, std::vector<document_workspace::BatchIssue>> import_files(
    const std::vector<std::filesystem::path>& paths, const std::set<std::string>& existing_names,
    const std::map<std::filesystem::path, std::string>& encodings = {});

}  // namespace kelvaro::received
