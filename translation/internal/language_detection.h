#pragma once
// Cuts mixed text into runs of one language, from Unicode blocks alone.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "translation/internal/char.h"

namespace kelvaro::language_detection {

// Marks where text in another language starts; absent lang = the interface
// language.
struct LanguageSwitch {
    std::optional<std::string> lang;

    explicit LanguageSwitch(std::optional<std::string> l = std::nullopt) : lang(std::move(l)) {}
    bool operator==(const LanguageSwitch& o) const { return lang == o.lang; }
};

using TextItem = std::variant<std::u32string, LanguageSwitch>;
using TextRuns = std::vector<TextItem>;

// The part of a language code before its first underscore.
std::string base_of(const std::string& lang);

class LanguageDetector {
public:
    // `interface_language` is the language text starts in and the variant a
    // detected language prefers ("zh_TW" makes "zh" runs "zh_TW").
    LanguageDetector(std::vector<std::string> available_languages, std::string interface_language);

    TextRuns add_language_switches(const TextRuns& text_runs) const;
    // Numbers with a Taiwan form (taiwan_numbers) that start in a Chinese
    // run stay in it, to be written as Taiwan's Chinese braille does.
    void keep_numbers_in_chinese(bool keep) { numbers_in_chinese_ = keep; }

    // The full code for a base code: the current language's when it has the
    // same base, else the interface language's, else the first available.
    std::string preferred_full_lang(const std::string& base,
                                    const std::optional<std::string>& cur_lang = std::nullopt) const;

    const chars::LanguageBlocks& language_blocks() const { return language_blocks_; }
    // Languages whose lists hold `block`, in the order of language_blocks().
    const std::vector<std::string>& block_languages(blocks::BlockId block) const;

private:
    std::string find_language_for_charset(blocks::BlockId charset, const std::string& cur_lang) const;
    bool run_language_has(const std::string& lang, blocks::BlockId block) const;

    std::vector<std::string> available_languages_;
    std::string interface_language_;
    chars::LanguageBlocks language_blocks_;
    std::vector<std::vector<std::string>> block_languages_;  // indexed by BlockId
    bool numbers_in_chinese_ = false;
};

// A whole text's detection kept as where each language starts, so that a
// piece of the text gets its runs without being detected again. It holds a
// view of the text, not a copy: the text must outlive it.
class DetectedText {
public:
    // `runs` as LanguageDetector::add_language_switches gives them for
    // `text`: they start with the interface language's switch.
    DetectedText(std::u32string_view text, const TextRuns& runs);
    // Each run of the text in order, with the language in force there.
    void for_each_run(const std::function<void(const LanguageSwitch& language, std::u32string_view run,
                                               std::size_t offset)>& f) const;
    // The runs a detection of text[begin, end) alone gives, where the
    // detector's state after the character at `begin` is the same with or
    // without what comes before (at a safe cut: text_pieces::safe_cuts).
    TextRuns between(std::size_t begin, std::size_t end) const;

private:
    std::u32string_view text_;
    // Each switch and where the text after it starts, in order; runs of
    // text lie between them.
    std::vector<std::pair<std::size_t, LanguageSwitch>> switches_;
};

}  // namespace kelvaro::language_detection
