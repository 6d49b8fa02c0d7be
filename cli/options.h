#pragma once
// Command line of kelvaro-convert.

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "output/document_export.h"
#include "received/received.h"

namespace kelvaro::cli {

// A usage error: exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    std::optional<int> width;
    std::optional<std::string> output_mode;
    std::optional<std::string> numbers;  // NUMBERS_ENGLISH or NUMBERS_TAIWAN
    std::optional<std::string> bullet;   // braille cells, UTF-8
    std::optional<std::string> dictionary;
    std::vector<std::pair<std::string, std::string>> tables;  // LANG=FILE, in order
    bool side_by_side = false;
    bool readings = false;  // the reading review's rows instead of the braille
    // BRF or PEF; none for text, the braille lines as they are.
    std::optional<document_export::Format> format;
    std::optional<int> lines_per_page;  // 0: no pages
    std::optional<bool> page_numbers;
    unsigned jobs = 0;  // worker processes; 0: one per core
    // The input's format (received/), else from its extension; text
    // in an unknown extension and standard input are UTF-8.
    std::optional<received::Format> from;
    std::optional<std::string> encoding;  // an ICU converter name; else detected
    bool list_tables = false;
    bool help = false;
    bool version = false;
    std::string file = "-";
};

Options parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace kelvaro::cli
