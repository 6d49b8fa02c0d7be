#pragma once
// The rules of "one window per workspace" that need no toolkit: the name a
// workspace's running window is known by, and the one message a later start
// may send it (a list of files to open).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::instance_protocol {

// Bounds on what the running window accepts from a later start.
inline constexpr std::size_t MAX_MESSAGE_BYTES = 1 << 20;
inline constexpr std::size_t MAX_FILES = 1000;

// The workspace folder as one spelling: absolute, links and ".." resolved
// (the folder need not exist yet), without a trailing separator; on Windows
// also case-folded, since its file names ignore case.
std::string workspace_identity(const std::filesystem::path& workspace_dir);

// A fixed-length lowercase hex digest of the user and the workspace's
// identity: copies of the program on other folders, and other users, get
// other keys.
std::string instance_key(const std::string& user, const std::filesystem::path& workspace_dir);

// A header line, then each path in UTF-8 followed by a NUL (no file name
// holds one, while some hold line ends), then a NUL for the end. Paths are
// made absolute against the sender's working folder, which the receiver
// does not share.
std::string encode_open_files(const std::vector<std::filesystem::path>& paths);

// The paths of a message, or nothing when it is not exactly such a list:
// wrong header, too long, too many paths, a relative path, no end, bytes
// after the end (other than zeros), or bytes that are not UTF-8.
std::optional<std::vector<std::filesystem::path>> decode_open_files(std::string_view message);

}  // namespace kelvaro::instance_protocol
