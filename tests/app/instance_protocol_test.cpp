// The key of a workspace's running window and the one message it accepts.
#include "app/instance_protocol.h"

#include <gtest/gtest.h>

#include "base/file_io.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;
using namespace kelvaro;
using kelvaro::testing::TempDir;

namespace {

// Checks that a user and a folder give one key however the path is spelt, and that an encoded list
// of paths decodes to the same list while malformed bytes are refused. The key tests work on real
// folders and a real link, so that `..` and the link have something to resolve. The message tests
// first feed the encoder's output straight back to the decoder, then hand it byte strings built by
// hand, a table row for each fault.
TEST(InstanceKey, OneFolderOneKeyWhateverItsSpelling) {
    TempDir tmp;
    const fs::path ws = tmp / "workspace";
    fs::create_directories(ws);
    fs::create_directories(tmp / "other");
    fs::create_directory_symlink(ws, tmp / "link");
    const std::string key = instance_protocol::instance_key("1000", ws);
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);

    struct Case {
        const char* what;
        std::string user;
        fs::path folder;
        bool same;
    };
    const Case cases[] = {
        {"trailing separator", "1000", ws.string() + "/", true},
        {"dot-dot", "1000", tmp / "other" / ".." / "workspace", true},
        {"symbolic link", "1000", tmp / "link", true},
        {"copied program folder", "1000", tmp / "other", false},
        {"another user", "1001", ws, false},
        {"a folder not made yet", "1000", tmp / "later", false},
    };
    for (const auto& c : cases) EXPECT_EQ(instance_protocol::instance_key(c.user, c.folder) == key, c.same) << c.what;
    // A folder that does not exist yet keeps its key once made.
    const std::string before = instance_protocol::instance_key("1000", tmp / "later");
    fs::create_directories(tmp / "later");
    EXPECT_EQ(instance_protocol::instance_key("1000", tmp / "later"), before);
}

fs::path utf8_path(const std::string& s) { return file_io::path_from_utf8(s); }

TEST(OpenFilesMessage, RoundTripsAnyFileName) {
    const fs::path cwd = fs::current_path();
    // The empty list is a message too: it has to decode to an empty vector, not to a refusal. The
    // last list puts a line feed, a carriage return, a leading dash and letters outside ASCII into
    // names, so the format cannot separate paths by lines.
    const std::vector<std::vector<fs::path>> lists = {
        {},
        {cwd / "notes.txt"},
        {utf8_path((cwd / "").string() + "文件 é.txt"), cwd / "a\nb\r.kvz", cwd / "-x.txt"},
    };
    for (const auto& paths : lists) {
        const auto decoded = instance_protocol::decode_open_files(instance_protocol::encode_open_files(paths));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, paths);
    }
    // The sender's working folder is not the receiver's: relative paths go absolute.
    EXPECT_EQ(instance_protocol::decode_open_files(instance_protocol::encode_open_files({"sub/../notes.txt"})),
              std::vector<fs::path>{cwd / "notes.txt"});
}

TEST(OpenFilesMessage, RefusesAnythingButAListOfPaths) {
    const std::string header = "kelvaro-open-files 1\n";
    const std::string one = instance_protocol::encode_open_files({"/a.txt"});
    std::string too_many = header;
    // `<=` makes MAX_FILES + 1 paths, one over the limit. The zero is added as a character because
    // a literal would be cut off at it; the extra one after the loop ends the list properly,
    // leaving the count as the sole fault.
    for (std::size_t i = 0; i <= instance_protocol::MAX_FILES; ++i) too_many += std::string("/f") + '\0';
    too_many += '\0';
    // The letters alone fill MAX_MESSAGE_BYTES, so the slash, the header and the two closing zeros
    // push it over.
    const std::string too_long = header + "/" + std::string(instance_protocol::MAX_MESSAGE_BYTES, 'a') + '\0' + '\0';
    // A zero ends each path and one more ends the list, so a single zero after the last path is
    // still an unfinished message. After the end further zeros pass, while other bytes do not.
    const struct {
        const char* what;
        std::string message;
        bool accepted;
    } cases[] = {
        {"well formed", one, true},
        {"zeros after the end (DDE rounds data up)", one + std::string(3, '\0'), true},
        {"no header", std::string("/a.txt") + '\0' + '\0', false},
        {"another header", "kelvaro-open-files 2\n" + std::string("/a.txt") + '\0' + '\0', false},
        {"no end", header + "/a.txt" + '\0', false},
        {"unterminated path", header + "/a.txt", false},
        {"bytes after the end", one + "/b.txt" + '\0', false},
        {"relative path", header + "a.txt" + '\0' + '\0', false},
        {"invalid UTF-8", header + "/a\xff.txt" + '\0' + '\0', false},
        {"overlong UTF-8", header + "/\xc0\xaf.txt" + '\0' + '\0', false},
        {"too many paths", too_many, false},
        {"too long", too_long, false},
        {"empty", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(instance_protocol::decode_open_files(c.message).has_value(), c.accepted) << c.what;
}

}  // namespace
