/*
 * Turns core messages and caught exceptions into text for the user. failure_text rethrows to learn
 * what was thrown, and error_text prefers a message the failure carries over its what().
 * translated looks the template up with its placeholders still in it and fills them afterwards, so
 * the catalogue key doesn't vary with the values.
 */
#include "app/text_format.h"

#include "base/errors.h"

#include <wx/intl.h>

namespace kelvaro::text_format {

wxString fill(const wxString& translated_template, std::initializer_list<std::pair<const char*, wxString>> values) {
    // One left-to-right pass, so a value that itself holds "{name}" is not
    // filled again.
    wxString out;
    const wxString& t = translated_template;
    for (std::size_t i = 0; i < t.length();) {
        bool replaced = false;
        if (t[i] == '{') {
            for (const auto& [key, value] : values) {
                const wxString placeholder = wxString("{") + key + "}";
                if (t.compare(i, placeholder.length(), placeholder) == 0) {
                    out += value;
                    i += placeholder.length();
                    replaced = true;
                    break;
                }
            }
        }
        // A brace that starts no given placeholder is copied like other text: with just "error"
        // given, "{x} {error}" keeps its "{x}".
        if (!replaced) out += t[i++];
    }
    return out;
}

wxString utf8(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }

wxString translated(const Message& message) {
    return utf8(message.fill(wxGetTranslation(wxString::FromUTF8(message.format)).utf8_string()));
}

wxString error_text(const std::exception& failure) {
    if (const auto* known = dynamic_cast<const Failure*>(&failure); known && known->message())
        return translated(*known->message());
    return utf8(failure.what());
}

wxString failure_text(const std::exception_ptr& failure) {
    try {
        // Rethrowing needs a non-null pointer; a null one is undefined behaviour.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return error_text(e);
    } catch (...) {
        return _("Unknown error");
    }
}

}  // namespace kelvaro::text_format
