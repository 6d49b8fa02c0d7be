#pragma once
// Placeholders such as "{error}" filled in after a template was translated.

#include <initializer_list>
#include <string>
#include <utility>

#include <wx/string.h>

namespace kelvaro::text_format {

wxString fill(const wxString& translated_template, std::initializer_list<std::pair<const char*, wxString>> values);
wxString utf8(const std::string& s);

}  // namespace kelvaro::text_format
