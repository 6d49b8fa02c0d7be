// For each file of a folder, in name order: its name, a tab and a digest of
// what Import makes of it as FORMAT (the text, the number of problems, or the
// message that refused it). scripts/gumbo_differential.sh compares two runs,
// one per gumbo library.
// Usage: received_digest FORMAT FOLDER
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <vector>

#include "received/received.h"

int main(int argc, char** argv) {
    using namespace kelvaro;
    if (argc != 3) {
        std::cerr << "usage: received_digest FORMAT FOLDER\n";
        return 2;
    }
    const auto format = received::parse_format(argv[1]);
    if (!format) {
        std::cerr << "received_digest: unknown format " << argv[1] << '\n';
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2]))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string made;
        try {
            const auto reading = received::read_bytes(bytes, *format);
            made = "text " + reading.text + "\nproblems " + std::to_string(reading.problems.size());
        } catch (const std::exception& e) {
            made = std::string("refused ") + e.what();
        }
        std::cout << path.filename().string() << '\t' << std::hash<std::string>{}(made) << '\n';
    }
    return 0;
}
