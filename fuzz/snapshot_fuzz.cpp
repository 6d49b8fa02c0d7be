// Recovery snapshots as the next start finds them: any file is offered,
// set aside with a reason, or removed; an offered snapshot's name is one a
// document may have, so its package lies in the workspace folder.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "storage/document_workspace.h"
#include "storage/recovery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvaro;
    namespace fs = std::filesystem;
    static const fs::path workspace = fuzz::scratch_folder() / "workspace";
    static const fs::path dir = recovery::recovery_directory(workspace);
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    fs::create_directories(workspace);
    fuzz::write_file(dir / "doc.snapshot.json", fuzz::as_bytes(data, size));
    for (const auto& found : recovery::find_unsaved(dir, workspace)) {
        if (!found.snapshot) continue;
        const fs::path package = document_workspace::document_package_path_for_name(found.snapshot->name, workspace);
        if (package.parent_path() != workspace) std::abort();
        fuzz::allow_reported_failures([&] {
            if (document_workspace::normalize_document_name(found.snapshot->name).empty()) std::abort();
        });
    }
    return 0;
}
