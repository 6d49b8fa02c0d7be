#pragma once
// A message the core gives in English with its placeholders kept apart, so
// that the window can show it in the user's language: the English template
// is the catalogue's key, the values are filled in after translation.

#include <string>
#include <utility>
#include <vector>

namespace kelvaro {

// Marks an English template for the message catalogue (the catalogue check
// collects these as it collects the window's own texts).
constexpr const char* translatable(const char* english) { return english; }

struct Message {
    std::string format;  // "Document \"{name}\" already exists."
    std::vector<std::pair<std::string, std::string>> fields = {};

    // `format` with every "{key}" replaced by its value.
    std::string english() const { return fill(format); }
    // The same for a translated template.
    std::string fill(std::string text) const;

    bool operator==(const Message&) const = default;
};

}  // namespace kelvaro
