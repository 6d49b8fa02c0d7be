/*
 * Backs the fuzz targets with a temporary folder for the process and a file writer, both aborting
 * on failure.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace kelvaro::fuzz {

namespace {

struct Scratch {
    fs::path path;
    Scratch() {
        std::string templ = (fs::temp_directory_path() / "kelvaro-fuzz-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer.
        if (!::mkdtemp(templ.data())) {
            std::perror("kelvaro fuzz: mkdtemp");
            std::abort();
        }
        path = templ;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

const fs::path& scratch_folder() {
    static const Scratch scratch;
    return scratch.path;
}

void write_file(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows in the test below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "kelvaro fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

}  // namespace kelvaro::fuzz
