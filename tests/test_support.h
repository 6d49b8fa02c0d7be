#pragma once
// Helpers shared by the tests: temporary folders and small file utilities.

#include <filesystem>
#include <string>
#include <string_view>

namespace kelvaro::testing {

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const;

private:
    std::filesystem::path path_;
};

// The environment, the same way on every platform.
void set_env(const char* name, const std::string& value);
void unset_env(const char* name);

// Whether "a" and "A" are two files in `dir` (not on Windows, nor macOS).
bool file_names_are_case_sensitive(const std::filesystem::path& dir);

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, std::string_view bytes);

// The message of the E thrown by f(), or "<no failure>".
template <typename E, typename F>
std::string failure(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "<no failure>";
}

// Points HOME, the settings file and the resource folder away from the real
// ones, for the whole test process.
void isolate_test_process(const TempDir& home);

// Folder of the built program (liblouis, tables, data).
std::filesystem::path program_dir();
std::filesystem::path source_dir();

}  // namespace kelvaro::testing
