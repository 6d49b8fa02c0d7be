#include "base/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "base/errors.h"

namespace fs = std::filesystem;

namespace kelvaro::file_io {

namespace {

std::string system_message(const std::string& what, const fs::path& path, int err) {
    return what + " '" + path.string() + "': " + std::strerror(err);
}

fs::path temp_path_beside(const fs::path& path) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const auto name = "." + path.filename().string() + ".tmp" + std::to_string(rng() % 1000000000);
    return path.parent_path() / name;
}

void sync_file(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

[[noreturn]] void rethrow_as_file_system_error(const fs::filesystem_error& e) {
    std::string msg = e.code().message();
    if (!e.path1().empty()) msg += ": '" + e.path1().string() + "'";
    if (!e.path2().empty()) msg += " -> '" + e.path2().string() + "'";
    throw FileSystemError(msg);
}

std::string path_to_utf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

fs::path path_from_utf8(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

bool remove_file(const fs::path& path) {
    std::error_code ec;
    const bool removed = fs::remove(path, ec);
    if (ec) throw FileSystemError(system_message("Cannot delete", path, ec.value()));
    return removed;
}

void rename_file(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) throw FileSystemError(system_message("Cannot move", from, ec.value()));
}

bool entry_exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

void create_directories(const fs::path& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir))
        throw FileSystemError(system_message("Cannot create folder", dir, ec ? ec.value() : ENOTDIR));
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileSystemError(system_message("Cannot open", path, errno ? errno : ENOENT));
    if (fs::is_directory(path)) throw FileSystemError(system_message("Cannot read", path, EISDIR));
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw FileSystemError(system_message("Cannot read", path, errno ? errno : EIO));
    return data;
}

void replace_atomically(const fs::path& path, const std::function<void(const fs::path&)>& write) {
    const fs::path temp = temp_path_beside(path);
    try {
        write(temp);
        sync_file(temp);
        std::error_code ec;
        fs::rename(temp, path, ec);
        if (ec) throw FileSystemError(system_message("Cannot replace", path, ec.value()));
    } catch (...) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw;
    }
}

void write_atomically(const fs::path& path, std::string_view bytes) {
    replace_atomically(path, [&](const fs::path& temp) {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw FileSystemError(system_message("Cannot write", temp, errno ? errno : EACCES));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) throw FileSystemError(system_message("Cannot write", temp, errno ? errno : EIO));
    });
}

}  // namespace kelvaro::file_io
