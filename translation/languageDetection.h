/*
 * Declares the types for marking languages in text. A SpeechSequence holds text and
 * LangChangeCommand marks in one ordered list; LanguageDetector takes such a sequence and returns
 * a new one, leaving the input alone. The detector is built from the available languages and keeps
 * block tables in both directions, from language to blocks and from block to languages.
 */
#pragma once
// Cuts mixed text into runs of one language, from Unicode blocks alone.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "translation/char.h"

namespace kelvaro::languageDetection {

// Marks where text in another language starts; absent lang = the interface
// language.
struct LangChangeCommand {
    std::optional<std::string> lang;
    // Worked out once in the constructor; a later change to lang does not update it.
    bool isDefault;

    // The test reads the member lang, not the moved-from parameter, so lang must stay declared
    // before isDefault. An absent or empty code gives true, "en" gives false.
    explicit LangChangeCommand(std::optional<std::string> l = std::nullopt)
        : lang(std::move(l)), isDefault(!lang || lang->empty()) {}
    bool operator==(const LangChangeCommand& o) const { return lang == o.lang; }
    // "LangChangeCommand ('en')"
    std::string repr() const;
};

using SpeechItem = std::variant<std::u32string, LangChangeCommand>;
using SpeechSequence = std::vector<SpeechItem>;

// No code stands in two of these five lists. They hold base codes only, so a code with an
// underscore needs base_of before it can match.
inline const std::vector<std::string> BASIC_LATIN = {"en", "ha", "so", "id", "la", "sw", "eu",
                                                     "nr", "zu", "xh", "ss", "st", "tn", "ts"};
inline const std::vector<std::string> EXTENDED_LATIN = {"cs", "af", "pl", "hr", "ro", "sk", "sl", "tr",
                                                        "hu", "az", "et", "sq", "ca", "es", "gl", "fr",
                                                        "de", "nl", "it", "da", "is", "nb", "sv", "fi",
                                                        "lv", "pt", "ve", "lt", "tl", "cy", "vi", "no"};
inline const std::vector<std::string> CYRILLIC = {"ru", "uk", "kk", "uz", "mn", "sr", "mk", "bg", "ky"};
inline const std::vector<std::string> ARABIC = {"ar", "fa", "ps", "ur"};
inline const std::vector<std::string> CJK = {"zh", "ja", "ko"};

// The part of a language code before its first underscore.
std::string base_of(const std::string& lang);

class LanguageDetector {
public:
    explicit LanguageDetector(std::vector<std::string> availableLanguages);

    SpeechSequence add_detected_language_commands(const SpeechSequence& speechSequence) const;

    std::string find_language_for_charset(blocks::BlockId charset, const std::string& curLang) const;
    std::string _preferred_full_lang(const std::string& base,
                                     const std::optional<std::string>& curLang = std::nullopt) const;

    // This accessor and the next return references into the detector, valid only while it lives.
    const std::vector<std::string>& availableLanguagesFull() const { return availableLanguagesFull_; }
    const chars::LanguageBlocks& languageBlocks() const { return languageBlocks_; }
    // Languages whose lists hold `block`, in the order of languageBlocks().
    const std::vector<std::string>& blockLanguages(blocks::BlockId block) const;

private:
    std::string preferred_full_lang(const std::string& base, const std::optional<std::string>& curLang,
                                    const std::string& ui) const;
    bool run_language_has(const std::string& lang, blocks::BlockId block) const;

    std::vector<std::string> availableLanguagesFull_;
    chars::LanguageBlocks languageBlocks_;
    // The block's number is the outer index, so this vector has to follow the numbering of
    // BlockId.
    std::vector<std::vector<std::string>> blockLanguages_;  // indexed by BlockId
};

}  // namespace kelvaro::languageDetection
