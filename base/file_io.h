#pragma once
// Whole-file reads and writes. Writes go to a temporary file in the same
// folder and are renamed into place, so a reader never sees half a file and
// a failed write leaves the old file as it was. A symbolic link is written
// through to its target; the file replaced keeps its mode, and one that
// nobody may write is not replaced.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kelvaro::file_io {

// Throws FileSystemError with the system's message.
std::string read_bytes(const std::filesystem::path& path);

void write_atomically(const std::filesystem::path& path, std::string_view bytes);

// For writers that need a file name of their own (the ZIP writer): `write`
// creates the file at the temporary path it is given; on success the result
// replaces `path`, on any exception the temporary file is removed.
void replace_atomically(const std::filesystem::path& path,
                        const std::function<void(const std::filesystem::path& temp)>& write);

// Our own temporary files (".NAME.tmpN", and libzip's beside them) that an
// interrupted save left behind: the name test, and their removal from
// `dir` once older than `age` (younger ones may belong to a save under
// way). Returns how many were removed; nothing else is ever touched.
bool is_own_temporary(const std::string& file_name);
int remove_stale_temporaries(const std::filesystem::path& dir, std::chrono::seconds age = std::chrono::minutes(10));

// Wraps std::filesystem failures into FileSystemError.
[[noreturn]] void rethrow_as_file_system_error(const std::filesystem::filesystem_error& e);

void create_directories(const std::filesystem::path& dir);

// Removes the file at `path`; false when nothing was there. FileSystemError
// when it cannot be removed.
bool remove_file(const std::filesystem::path& path);

// Moves `from` to `to` in the same folder, replacing `to`. FileSystemError on
// failure.
void rename_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Something (file, folder, even a dangling link) is at `p`.
bool entry_exists(const std::filesystem::path& p);

// For crash tests only: the process kills itself (SIGKILL) at the nth file
// step from now (a write, fsync, rename or removal by this module); 0 turns
// it off. Nothing but a test calls this.
void set_crash_point(int n);

// Paths <-> UTF-8 text, whatever the platform's native encoding.
std::string path_to_utf8(const std::filesystem::path& p);
std::filesystem::path path_from_utf8(std::string_view utf8);

}  // namespace kelvaro::file_io
