#pragma once
// Placeholders such as "{error}" filled in after a template was translated.

#include <exception>
#include <initializer_list>
#include <string>
#include <utility>

#include <wx/string.h>

namespace kelvaro::text_format {

wxString fill(const wxString& translated_template, std::initializer_list<std::pair<const char*, wxString>> values);
wxString utf8(const std::string& s);
// The text of a caught failure, for "{error}".
wxString failure_text(const std::exception_ptr& failure);

}  // namespace kelvaro::text_format
