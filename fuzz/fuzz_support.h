#pragma once
// What every fuzz target shares: the failures a reader may report (its own
// error types, which the program shows the user in words) and a scratch
// folder of the process's own.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "base/errors.h"

namespace kelvaro::fuzz {

inline std::string_view as_bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Created at the first call, removed when the process ends normally.
const std::filesystem::path& scratch_folder();

// Writes `bytes` to `path`, replacing what was there; aborts on failure,
// since a fuzz run without its input file proves nothing.
void write_file(const std::filesystem::path& path, std::string_view bytes);

// Runs `f`. A malformed input is reported as InvalidValueError or
// FileSystemError; any other exception escapes, and libFuzzer counts it
// as a crash.
template <typename F>
void allow_reported_failures(F&& f) {
    try {
        f();
    } catch (const InvalidValueError&) {
    } catch (const FileSystemError&) {}
}

}  // namespace kelvaro::fuzz
