/*
 * Keeps one process-wide folder behind a mutex and resolves paths against it; the first read fills
 * it in unless a folder was set before.
 */
#include "platform/resource_folder.h"

#include <mutex>
#include <optional>

#include "platform/executable_folder.h"

namespace kelvaro::platform {

namespace {
std::mutex folder_mutex;
std::optional<std::filesystem::path> folder_override;
}  // namespace

std::filesystem::path resource_folder() {
    std::lock_guard lock(folder_mutex);
    if (!folder_override) folder_override = executable_folder();
    return *folder_override;
}

void set_resource_folder(std::filesystem::path folder) {
    std::lock_guard lock(folder_mutex);
    folder_override = std::move(folder);
}

std::filesystem::path resource_path(std::string_view relative) {
    // Going through u8string makes the path read the bytes as UTF-8, not in Windows' code page.
    return resource_folder() / std::filesystem::path(std::u8string(relative.begin(), relative.end()));
}

}  // namespace kelvaro::platform
