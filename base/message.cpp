/*
 * Replaces each {key} in a text with the value of the matching field, copying everything else
 * unchanged.
 */
#include "base/message.h"

namespace kelvaro {

std::string Message::fill(std::string text) const {
    // One pass, so that a value holding "{...}" is never filled again.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '{') {
            for (const auto& [key, value] : fields) {
                // The closing brace must follow the key directly, so a field "a" does not match
                // "{ab}".
                if (text.compare(i + 1, key.size(), key) == 0 && i + 1 + key.size() < text.size() &&
                    text[i + 1 + key.size()] == '}') {
                    out += value;
                    i += key.size() + 2;
                    replaced = true;
                    break;
                }
            }
        }
        // A brace that matches no field is copied like any character, so unknown placeholders stay
        // visible.
        if (!replaced) out += text[i++];
    }
    return out;
}

}  // namespace kelvaro
