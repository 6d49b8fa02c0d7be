/*
 * Reads whole files and replaces them by way of a temporary file, reporting failures as
 * FileSystemError with UTF-8 paths. write_atomically supplies the callback that fills the
 * temporary file; replace_atomically then syncs it, copies the old file's mode and renames it over
 * the target. Temporary names follow one pattern, which remove_stale_temporaries relies on to find
 * leftovers. The steps that change the disk share one crash countdown, set by set_crash_point.
 */
#include "base/file_io.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "base/errors.h"

namespace fs = std::filesystem;

namespace kelvaro::file_io {

namespace {

// Zero or less means off. Set to 3, it lets two crash points pass and ends the process at the
// third.
std::atomic<int> crash_countdown{0};

// A crash test's kill before the next step on disk; one relaxed load when off.
void crash_point() {
    if (crash_countdown.load(std::memory_order_relaxed) <= 0) return;
    // fetch_sub returns the value before the subtraction, so only one thread can see the 1 even
    // when several count down together.
    if (crash_countdown.fetch_sub(1) == 1) {
#ifdef _WIN32
        // _Exit runs no destructors or exit handlers, so temporary files stay behind as they would
        // after a kill.
        std::_Exit(137);
#else
        std::raise(SIGKILL);
#endif
    }
}

std::string system_message(const std::string& what, const fs::path& path, int err) {
    return what + " '" + path_to_utf8(path) + "': " + std::strerror(err);
}

// The name must keep the form is_own_temporary recognises: "a.csv" may become ".a.csv.tmp4711".
// Using the target's own folder lets the later rename replace the file without a copy between file
// systems.
fs::path temp_path_beside(const fs::path& path) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const auto name = "." + path_to_utf8(path.filename()) + ".tmp" + std::to_string(rng() % 1000000000);
    return path.parent_path() / path_from_utf8(name);
}

// Called before the rename, so that the new content is pushed to disk before the target's name
// points to it.
void sync_file(const fs::path& path) {
    crash_point();
#ifdef _WIN32
    // _commit needs a handle open for writing.
    const int fd = ::_wopen(path.c_str(), _O_RDWR | _O_BINARY);
    if (fd >= 0) {
        ::_commit(fd);
        ::_close(fd);
    }
#else
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

}  // namespace

void set_crash_point(int n) { crash_countdown.store(n > 0 ? n : 0); }

[[noreturn]] void rethrow_as_file_system_error(const fs::filesystem_error& e) {
    std::string msg = e.code().message();
    if (!e.path1().empty()) msg += ": '" + path_to_utf8(e.path1()) + "'";
    if (!e.path2().empty()) msg += " -> '" + path_to_utf8(e.path2()) + "'";
    throw FileSystemError(msg);
}

std::string path_to_utf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// The char8_t string makes the path constructor read the bytes as UTF-8; a plain char string would
// be read in the platform's native encoding.
fs::path path_from_utf8(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

bool remove_file(const fs::path& path) {
    crash_point();
    std::error_code ec;
    const bool removed = fs::remove(path, ec);
    if (ec) throw FileSystemError(system_message("Cannot delete", path, ec.value()));
    return removed;
}

void rename_file(const fs::path& from, const fs::path& to) {
    crash_point();
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) throw FileSystemError(system_message("Cannot move", from, ec.value()));
}

bool entry_exists(const fs::path& p) {
    std::error_code ec;
    // symlink_status looks at the link itself, which is why a dangling link counts as present.
    return fs::exists(fs::symlink_status(p, ec));
}

void create_directories(const fs::path& dir) {
    // The parent of a bare file name is an empty path, and there is nothing to create for it.
    if (dir.empty()) return;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The second test catches a path that is there but is not a folder; with no error code of its
    // own it reports ENOTDIR.
    if (ec || !fs::is_directory(dir))
        throw FileSystemError(system_message("Cannot create folder", dir, ec ? ec.value() : ENOTDIR));
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Streams need not set errno, so a zero is replaced by a likely code instead of printing a
    // success message.
    if (!in) throw FileSystemError(system_message("Cannot open", path, errno ? errno : ENOENT));
    // Some systems let a folder be opened as a stream, so it is refused by name here before any
    // reading.
    if (fs::is_directory(path)) throw FileSystemError(system_message("Cannot read", path, EISDIR));
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw FileSystemError(system_message("Cannot read", path, errno ? errno : EIO));
    return data;
}

namespace {

// The file a path names: a symbolic link is followed to its target, so
// that writing through it keeps the link and changes what it points to.
fs::path resolve_links(const fs::path& path) {
    fs::path target = path;
    // The limit ends the walk when links form a loop.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec))) break;
        const fs::path link = fs::read_symlink(target, ec);
        if (ec) break;
        // A relative link counts from the folder that holds it: /a/b pointing to c leads to /a/c.
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target;
}

constexpr fs::perms ANY_WRITE = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

}  // namespace

void replace_atomically(const fs::path& path, const std::function<void(const fs::path&)>& write) {
    // Renaming onto the link itself would replace the link with a plain file, so the steps below
    // work on the target while messages keep the path the caller gave.
    const fs::path target = resolve_links(path);
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
    const bool existed = !ec && fs::exists(old);
    // A file nobody may write stays as it is, even where the folder would
    // allow replacing it.
    if (existed && (old.permissions() & ANY_WRITE) == fs::perms::none)
        throw FileSystemError(system_message("Cannot replace", path, EACCES));
    const fs::path temp = temp_path_beside(target);
    try {
        try {
            crash_point();
            write(temp);
        } catch (const std::exception& e) {
            // Name the file the user knows, not the hidden temporary one.
            std::string message = e.what();
            const std::string temp_name = path_to_utf8(temp), name = path_to_utf8(path);
            for (std::size_t at; (at = message.find(temp_name)) != std::string::npos;)
                message.replace(at, temp_name.size(), name);
            // A message that already names the file is kept as it is; otherwise the name is put in
            // front, so the error always tells which file failed.
            if (message.find(name) == std::string::npos) message = "Cannot write '" + name + "': " + message;
            throw FileSystemError(message);
        }
        // Content and mode are both settled before the rename, since from then on readers find the
        // new file under the target's name.
        sync_file(temp);
        if (existed) fs::permissions(temp, old.permissions(), ec);  // the mode the user set
        crash_point();
        fs::rename(temp, target, ec);
        if (ec) throw FileSystemError(system_message("Cannot replace", path, ec.value()));
    } catch (...) {
        // A separate error code and no throw here, so that a failed clean-up cannot hide the
        // original exception.
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw;
    }
}

bool is_own_temporary(const std::string& name) {
    // ".NAME.tmpDIGITS", and libzip's ".NAME.tmpDIGITS.XXXXXX" beside it.
    if (name.size() < 6 || name[0] != '.') return false;
    // The last ".tmp" counts, because the user's own file name may contain one too.
    std::size_t at = name.rfind(".tmp");
    if (at == std::string::npos || at == 0) return false;
    // In ".a.csv.tmp42" the ".tmp" is at 6, so digits are read from 10 and the name ends after
    // them: accepted. With ".Ab3xYz" added, the dot and exactly six letters or digits must follow.
    std::size_t i = at + 4, digits = 0;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) ++i, ++digits;
    if (digits == 0) return false;
    if (i == name.size()) return true;
    if (name[i] != '.' || name.size() - i - 1 != 6) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(i) + 1, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

int remove_stale_temporaries(const fs::path& dir, std::chrono::seconds age) {
    int removed = 0;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    // A folder that cannot be opened, or an error while advancing, ends the loop without throwing;
    // the count so far is returned.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!it->is_regular_file(e) || !is_own_temporary(path_to_utf8(it->path().filename()))) continue;
        const auto written = it->last_write_time(e);
        if (e || now - written < age) continue;  // another save may be under way
        if (fs::remove(it->path(), e)) ++removed;
    }
    return removed;
}

void write_atomically(const fs::path& path, std::string_view bytes) {
    // Errors thrown in here name the temporary file; replace_atomically puts the user's path in
    // its place.
    replace_atomically(path, [&](const fs::path& temp) {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw FileSystemError(system_message("Cannot write", temp, errno ? errno : EACCES));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk may show only now; the stream is tested again
        // after it.
        out.close();
        if (!out) throw FileSystemError(system_message("Cannot write", temp, errno ? errno : EIO));
    });
}

}  // namespace kelvaro::file_io
