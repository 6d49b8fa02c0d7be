// Shared main: every test process gets its own temporary home folder, so no
// test ever reads or writes the real settings.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/file_io.h"
#include "platform/resource_folder.h"
#include "storage/config.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace kelvaro::testing {

TempDir::TempDir() {
    std::string templ = (fs::temp_directory_path() / "kelvaro-test-XXXXXX").string();
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

fs::path TempDir::operator/(std::string_view name) const { return path_ / file_io::path_from_utf8(name); }

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void isolate_test_process(const TempDir& home) {
    ::setenv("HOME", home.path().c_str(), 1);
    ::unsetenv("VOSKAR_LANG");
    config::set_config_path(home.path() / ".Kelvaro" / "config.json");
    platform::set_resource_folder(KELVARO_PROGRAM_DIR);
}

fs::path program_dir() { return KELVARO_PROGRAM_DIR; }
fs::path source_dir() { return KELVARO_SOURCE_DIR; }

}  // namespace kelvaro::testing

#ifndef KELVARO_NO_TEST_MAIN
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    kelvaro::testing::TempDir home;
    kelvaro::testing::isolate_test_process(home);
    return RUN_ALL_TESTS();
}
#endif
