#pragma once
// Placeholders such as "{error}" filled in after a template was translated.

#include <exception>
#include <initializer_list>
#include <string>
#include <utility>

#include <wx/string.h>

#include "base/message.h"

namespace kelvaro::text_format {

wxString fill(const wxString& translated_template, std::initializer_list<std::pair<const char*, wxString>> values);
wxString utf8(const std::string& s);
// The text of a caught failure, for "{error}": in the user's language when
// the failure carries a message, else as the failure gives it.
wxString failure_text(const std::exception_ptr& failure);
wxString error_text(const std::exception& failure);
// A core message through the catalogue, its placeholders filled after.
wxString translated(const Message& message);

}  // namespace kelvaro::text_format
