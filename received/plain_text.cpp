#include "received/internal/plain_text.h"

#include "received/received.h"

namespace kelvaro::received {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

constexpr std::string_view NO_BREAK_SPACE = "\u00A0";

// Spaces at the end of a line, no-break spaces among them, are not text.
void trim_end(std::string& line) {
    for (;;) {
        if (!line.empty() && line.back() == ' ')
            line.pop_back();
        else if (line.ends_with(NO_BREAK_SPACE))
            line.resize(line.size() - NO_BREAK_SPACE.size());
        else
            return;
    }
}

}  // namespace

void PlainText::add(std::string_view text) {
    for (const char c : text) {
        if (is_space(c)) {
            if (!line_.empty() && line_.back() != ' ' && line_.back() != '\t') line_ += ' ';
        } else {
            line_ += c;
        }
    }
    check_size();
}

void PlainText::add_verbatim(std::string_view text) {
    line_ += text;
    check_size();
}

bool PlainText::line_empty() const {
    std::string line = line_;
    trim_end(line);
    return line.empty();
}

void PlainText::end_line() {
    trim_end(line_);
    if (line_.empty()) return;
    if (!text_.empty()) text_ += blank_pending_ ? "\n\n" : "\n";
    blank_pending_ = false;
    text_ += line_;
    line_.clear();
}

void PlainText::blank_line() {
    end_line();
    if (!text_.empty()) blank_pending_ = true;
}

void PlainText::add_lines(std::string_view text) {
    end_line();
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            blank_line();
        } else {
            add_verbatim(line);
            end_line();
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

bool PlainText::start_paragraph() {
    if (in_cell()) {
        if (!line_empty()) add(" ");
        return false;
    }
    end_line();
    return true;
}

void PlainText::end_paragraph() {
    if (in_cell()) return;
    if (line_empty())
        blank_line();
    else
        end_line();
}

void PlainText::line_break() {
    if (in_cell())
        add(" ");
    else
        end_line();
}

std::string PlainText::finish() {
    end_line();
    return std::move(text_);
}

void PlainText::check_size() const {
    if (text_.size() + line_.size() > MAX_TEXT_SIZE)
        throw InvalidValueError(Message{translatable("The text is larger than {size} MiB."),
                                        {{"size", std::to_string(MAX_TEXT_SIZE >> 20)}}});
}

}  // namespace kelvaro::received
