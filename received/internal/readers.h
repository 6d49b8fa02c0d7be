#pragma once
// The readers behind received.h, one file each; received.cpp picks one.

#include <optional>
#include <string>
#include <string_view>

#include "received/received.h"

namespace kelvaro::received {

// Text in any encoding ICU converts, as UTF-8; detected when `encoding` is
// absent. `markup`: the detector skips what is between < and >.
Reading decode_text(std::string_view bytes, const std::optional<std::string>& encoding, bool markup = false);

Reading read_docx(std::string_view bytes);
Reading read_odt(std::string_view bytes);
Reading read_html(std::string_view utf8);
Reading read_epub(std::string_view bytes);
Reading read_markdown(std::string_view utf8);
Reading read_pdf(std::string_view bytes);

// InvalidValueError with `format` and its fields.
[[noreturn]] void refuse(const char* format, std::vector<std::pair<std::string, std::string>> fields = {});

}  // namespace kelvaro::received
