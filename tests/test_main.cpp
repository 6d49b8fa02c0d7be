// Shared main: every test process gets its own temporary home folder, so no
// test ever reads or writes the real settings.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <random>

#include <gtest/gtest.h>

#include "base/file_io.h"
#include "platform/resource_folder.h"
#include "storage/config.h"
#include "tests/test_support.h"

namespace fs = std::filesystem;

namespace kelvaro::testing {

TempDir::TempDir() {
    // A name nobody has: create_directory says whether this call made it.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    // The generator is seeded once per thread, so further folders continue the same sequence. A
    // taken name and a real error both make create_directory return false, and both lead to
    // another try.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("kelvaro-test-" + std::to_string(rng() % 1000000000));
        std::error_code ec;
        if (fs::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken away its own rights to the folder, which would stop the removal.
    // Errors go into ec because a destructor must not throw.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// Converts from UTF-8 explicitly; on Windows a path built from a narrow string would be read in
// the system code page.
fs::path TempDir::operator/(std::string_view name) const { return path_ / file_io::path_from_utf8(name); }

bool file_names_are_case_sensitive(const fs::path& dir) {
    const fs::path probe = dir / ".case-probe-a";
    write_file(probe, "");
    std::error_code ec;
    // The probe was created in lower case, so finding it in upper case means both spellings name
    // one file.
    const bool sensitive = !fs::exists(dir / ".CASE-PROBE-A", ec);
    fs::remove(probe, ec);
    return sensitive;
}

// Binary mode keeps line endings as they are. A file that cannot be opened reads as an empty
// string.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& p, std::string_view bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void set_env(const char* name, const std::string& value) {
#ifdef _WIN32
    ::_putenv_s(name, value.c_str());
#else
    ::setenv(name, value.c_str(), 1);
#endif
}

void unset_env(const char* name) {
#ifdef _WIN32
    ::_putenv_s(name, "");  // an empty value removes it
#else
    ::unsetenv(name);
#endif
}

// Has to run before the tests, so that the first look at the settings already finds the temporary
// path.
void isolate_test_process(const TempDir& home) {
    set_env("HOME", file_io::path_to_utf8(home.path()));
#ifdef _WIN32
    ::_wputenv_s(L"USERPROFILE", home.path().c_str());
#endif
    unset_env(config::LANG_ENV);
    config::set_config_path(home.path() / ".Kelvaro" / "config.json");
    platform::set_resource_folder(KELVARO_PROGRAM_DIR);
}

fs::path program_dir() { return KELVARO_PROGRAM_DIR; }
fs::path source_dir() { return KELVARO_SOURCE_DIR; }

}  // namespace kelvaro::testing

#ifndef KELVARO_NO_TEST_MAIN
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Lives until main returns, so the folder outlasts every test and is then removed.
    kelvaro::testing::TempDir home;
    kelvaro::testing::isolate_test_process(home);
    return RUN_ALL_TESTS();
}
#endif
