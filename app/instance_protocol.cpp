/*
 * Gives a user and workspace folder a stable key, and packs file paths into one message and back.
 * A message is a header, then each path in UTF-8 ended by a zero byte, then one more zero.
 * Encoding makes paths absolute where it can; decoding refuses the whole message if any part
 * breaks the rules.
 */
#include "app/instance_protocol.h"

#include <cstdint>
#include <cstdio>

#include "base/file_io.h"
#include "base/unicode_text.h"

namespace fs = std::filesystem;

namespace kelvaro::instance_protocol {

namespace {

constexpr std::string_view HEADER = "kelvaro-open-files 1\n";

// FNV-1a: a name, not a secret; the socket's folder is what keeps others out.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash) {
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace

// Different spellings of one folder should give the same text. If links cannot be resolved, the
// path is only tidied by its spelling.
std::string workspace_identity(const fs::path& workspace_dir) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(workspace_dir, ec), ec);
    if (ec) p = fs::absolute(workspace_dir, ec).lexically_normal();
    std::string spelled = file_io::path_to_utf8(p.make_preferred());
    // Drops trailing separators: "/data/ws/" becomes "/data/ws", while "/" and "C:\" stay, because
    // they would mean something else without theirs.
    while (spelled.size() > 1 && (spelled.back() == '/' || spelled.back() == '\\') &&
           spelled[spelled.size() - 2] != ':')
        spelled.pop_back();
#ifdef _WIN32
    // Windows file names ignore case by default, so spellings that differ only in case must match.
    spelled = text::case_fold(spelled);
#endif
    return spelled;
}

std::string instance_key(const std::string& user, const fs::path& workspace_dir) {
    const std::string identity = workspace_identity(workspace_dir);
    // Two independent halves make an accidental clash of two folders unlikely.
    std::uint64_t a = fnv1a(user, 0xcbf29ce484222325ULL);
    // The zero byte marks where the user ends; without it "ab" with "c" would hash like "a" with
    // "bc".
    a = fnv1a(std::string_view("\0", 1), a);
    a = fnv1a(identity, a);
    std::uint64_t b = fnv1a(identity, 0x84222325cbf29ce4ULL);
    b = fnv1a(std::string_view("\0", 1), b);
    b = fnv1a(user, b);
    // Two 64-bit values of 16 hex digits each, and the terminator.
    char hex[33];
    std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return hex;
}

std::string encode_open_files(const std::vector<fs::path>& paths) {
    std::string message(HEADER);
    std::error_code ec;
    for (const auto& p : paths) {
        // Made absolute by the sender, since the receiver may have another working folder.
        fs::path absolute = fs::absolute(p, ec);
        if (ec) absolute = p;
        message += file_io::path_to_utf8(absolute.lexically_normal());
        message += '\0';
    }
    message += '\0';  // the end: an empty path
    return message;
}

std::optional<std::vector<fs::path>> decode_open_files(std::string_view message) {
    if (message.size() > MAX_MESSAGE_BYTES || !message.starts_with(HEADER)) return std::nullopt;
    std::string_view rest = message.substr(HEADER.size());
    std::vector<fs::path> paths;
    while (true) {
        const std::size_t end = rest.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        // An empty path is the end mark, so a header followed by one zero is a valid empty list.
        if (end == 0) break;
        // Tested before adding, so exactly MAX_FILES paths are still accepted.
        if (paths.size() == MAX_FILES) return std::nullopt;
        const std::string_view utf8 = rest.substr(0, end);
        if (text::find_invalid_utf8(utf8)) return std::nullopt;
        fs::path p = file_io::path_from_utf8(utf8);
        if (!p.is_absolute()) return std::nullopt;
        paths.push_back(std::move(p));
        rest.remove_prefix(end + 1);
    }
    // DDE may hand over its data rounded up with zeros; nothing else may follow.
    if (rest.find_first_not_of('\0') != std::string_view::npos) return std::nullopt;
    return paths;
}

}  // namespace kelvaro::instance_protocol
