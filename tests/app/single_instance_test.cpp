// The real program started twice on one workspace: the second start hands
// its file to the first window and ends; a copied program folder, or a
// start after the first was killed, runs a window of its own.
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <boost/process.hpp>

#include "base/file_io.h"
#include "tests/app/x11_windows.h"
#include "tests/test_support.h"

namespace bp = boost::process;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using kelvaro::testing::TempDir;
using kelvaro::testing::write_file;

namespace {

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// A copy of the program folder in a temporary folder, so that its workspace
// is a temporary folder too; started with a temporary home.
class ProgramCopy {
public:
    explicit ProgramCopy(const fs::path& home) : home_(home) {
        const fs::path built = kelvaro::testing::program_dir();
        fs::create_directories(program_);
        fs::copy_file(built / "kelvaro", program_ / "kelvaro");
        for (const auto& entry : fs::directory_iterator(built)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("liblouis.so") || name == "data" || name == "louis")
                fs::create_symlink(entry.path(), program_ / name);
        }
    }

    fs::path workspace() const { return program_ / "workspace"; }

    bp::child start(const std::vector<std::string>& args, const fs::path& start_dir) const {
        bp::environment env = boost::this_process::environment();
        env["HOME"] = home_.string();
        // The socket goes below the temporary home, not into the session's folder.
        env.erase("XDG_RUNTIME_DIR");
        env.erase("XDG_DATA_HOME");
        env["NO_AT_BRIDGE"] = "1";
        // Not a UTF-8 locale: file names must still arrive as they are.
        env["LC_ALL"] = "C";
        return bp::child(bp::exe = (program_ / "kelvaro").string(), bp::args = args, bp::start_dir = start_dir.string(),
                         env, bp::std_out > bp::null, bp::std_err > (dir_ / "stderr.txt").string());
    }

private:
    TempDir dir_;
    fs::path program_ = dir_ / "program";
    fs::path home_;
};

// Kills a child and reaps it for sure: Boost's terminate() can leave a
// zombie, which still counts as running to the next start's lock check.
void kill_and_reap(bp::child& child) {
    const pid_t pid = child.id();
    std::error_code ec;
    child.terminate(ec);
    int status = 0;
    while (::waitpid(pid, &status, 0) == -1 && errno == EINTR) {}
}

// The test's children, ended (if a failed test left them running) before
// they are destroyed.
class Children {
public:
    bp::child& add(bp::child child) { return list_.emplace_back(std::move(child)); }
    ~Children() {
        for (auto& child : list_) {
            std::error_code ec;
            if (child.running(ec)) kill_and_reap(child);
        }
    }

private:
    std::list<bp::child> list_;
};

TEST(SingleInstance, SecondStartHandsItsFileToTheFirstWindow) {
    kelvaro::testing::X11Windows display;
    if (!display) GTEST_SKIP() << "no display";
    TempDir tmp;
    const fs::path home = tmp / "home";
    fs::create_directories(home);
    write_file(tmp / "in" / kelvaro::file_io::path_from_utf8("信件.txt"), "hello");
    write_file(tmp / "in" / "later.txt", "again");
    const ProgramCopy program(home);
    Children children;

    bp::child& first = children.add(program.start({}, tmp.path()));
    ASSERT_TRUE(wait_until([&] { return display.windows_of({first.id()}) == 1; })) << "the first window";

    // A relative, non-ASCII path: the first window does not share the second start's folder.
    const auto started = std::chrono::steady_clock::now();
    bp::child& second = children.add(program.start({"信件.txt"}, tmp / "in"));
    ASSERT_TRUE(second.wait_for(20s)) << "the second start did not end";
    EXPECT_EQ(second.exit_code(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_TRUE(wait_until([&] {
        return fs::exists(program.workspace() / kelvaro::file_io::path_from_utf8("信件.kvz"));
    })) << "the first window imported the file";
    EXPECT_EQ(display.windows_of({first.id(), second.id()}), 1);
    EXPECT_TRUE(first.running());

    // Another program folder is another workspace: a window of its own.
    const ProgramCopy copy(home);
    bp::child& other = children.add(copy.start({}, tmp.path()));
    EXPECT_TRUE(wait_until([&] { return display.windows_of({other.id()}) == 1; })) << "the copy's own window";
    kill_and_reap(other);

    // A first window that was killed leaves its lock and socket behind: the
    // next start must neither hang nor refuse, but run the window itself.
    kill_and_reap(first);
    int sockets = 0;
    for (const auto& entry : fs::directory_iterator(home / ".Kelvaro" / "instances"))
        sockets += entry.path().extension() == ".socket";
    EXPECT_EQ(sockets, 2) << "the killed windows' sockets are left";
    bp::child& third = children.add(program.start({(tmp / "in" / "later.txt").string()}, tmp.path()));
    EXPECT_TRUE(wait_until([&] { return display.windows_of({third.id()}) == 1; })) << "a window after the crash";
    EXPECT_TRUE(wait_until([&] { return fs::exists(program.workspace() / "later.kvz"); }))
        << "its own argument imported";
}

}  // namespace
