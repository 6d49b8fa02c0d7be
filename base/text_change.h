#pragma once
// One change of a text as a span replaced: what an editor reports for each
// edit, and what its undo history keeps instead of copies of the text.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvaro::text {

// At `position` (in characters), `removed` gave way to `inserted`.
struct TextChange {
    std::size_t position = 0;
    std::u32string removed;
    std::u32string inserted;

    bool operator==(const TextChange&) const = default;
};

// The one change that turns `before` into `after`: what lies between their
// common beginning and end (nothing removed or inserted when they are
// equal). Where the span could sit in more than one place (a letter added
// to a run of the same letter), it is the last.
TextChange change_between(std::u32string_view before, std::u32string_view after);

}  // namespace kelvaro::text
