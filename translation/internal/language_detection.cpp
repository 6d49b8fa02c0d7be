#include "translation/internal/language_detection.h"

#include <algorithm>
#include <set>

#include "base/unicode_text.h"

namespace kelvaro::language_detection {

namespace {

using blocks::BlockId;

// Blocks that prefer a fixed language when the language in force lacks them.
// What Chinese and Japanese share (ideographs, their punctuation) is Chinese
// unless kana started a Japanese run, whatever the interface language.
std::optional<std::string> fixed_choice(BlockId block) {
    static const BlockId latin[] = {blocks::id_of("Basic Latin"), blocks::id_of("Extended Latin"),
                                    blocks::id_of("Latin Extended-B")};
    const auto& shared = chars::cjk_common_blocks();
    if (std::find(shared.begin(), shared.end(), block) != shared.end()) return "zh";
    if (std::find(std::begin(latin), std::end(latin), block) != std::end(latin)) return "en";
    return std::nullopt;
}

const std::pair<const char*, const char*> SINGLETONS[] = {
    {"Armenian", "hy"},  {"Hebrew", "he"},   {"Bengali", "bn"},   {"Gurmukhi", "pa"}, {"Greek and Coptic", "el"},
    {"Gujarati", "gu"},  {"Oriya", "or"},    {"Tamil", "ta"},     {"Telugu", "te"},   {"Kannada", "kn"},
    {"Malayalam", "ml"}, {"Sinhala", "si"},  {"Thai", "th"},      {"Lao", "lo"},      {"Tibetan", "bo"},
    {"Myanmar", "my"},   {"Georgian", "ka"}, {"Mongolian", "mn"}, {"Khmer", "km"},
};

const char* const LATIN_BLOCKS[] = {"Basic Latin",         "Extended Latin",
                                    "Latin Extended-B",    "Latin Extended-C",
                                    "Latin Extended-D",    "Latin Extended Additional",
                                    "IPA Extensions",      "Spacing Modifier Letters",
                                    "Phonetic Extensions", "Phonetic Extensions Supplement"};
const char* const ARABIC_BLOCKS[] = {"Arabic", "Arabic Supplement", "Arabic Presentation Forms-A",
                                     "Arabic Presentation Forms-B"};
const char* const CYRILLIC_BLOCKS[] = {"Cyrillic", "Cyrillic Supplement", "Cyrillic Extended-B"};
const char* const GREEK_BLOCKS[] = {"Greek and Coptic", "Greek Extended"};

const std::vector<std::string> BASIC_LATIN = {"en", "ha", "so", "id", "la", "sw", "eu",
                                              "nr", "zu", "xh", "ss", "st", "tn", "ts"};
const std::vector<std::string> EXTENDED_LATIN = {"cs", "af", "pl", "hr", "ro", "sk", "sl", "tr", "hu", "az", "et",
                                                 "sq", "ca", "es", "gl", "fr", "de", "nl", "it", "da", "is", "nb",
                                                 "sv", "fi", "lv", "pt", "ve", "lt", "tl", "cy", "vi", "no"};
const std::vector<std::string> CYRILLIC = {"ru", "uk", "kk", "uz", "mn", "sr", "mk", "bg", "ky"};
const std::vector<std::string> ARABIC = {"ar", "fa", "ps", "ur"};
const std::vector<std::string> CJK = {"zh", "ja", "ko"};

}  // namespace

std::string base_of(const std::string& lang) { return lang.substr(0, lang.find('_')); }

LanguageDetector::LanguageDetector(std::vector<std::string> available_languages, std::string interface_language)
    : available_languages_(std::move(available_languages)), interface_language_(std::move(interface_language)) {
    std::set<std::string> bases;
    for (const auto& l : available_languages_) bases.insert(base_of(l));

    auto entry = [&](const std::string& lang) -> std::vector<BlockId>& {
        for (auto& [l, list] : language_blocks_)
            if (l == lang) return list;
        language_blocks_.emplace_back(lang, std::vector<BlockId>{});
        return language_blocks_.back().second;
    };
    // Names outside the block table (such as "IPA Extensions") have no
    // code points and are left out.
    auto add = [&](const std::string& lang, auto&& names) {
        if (!bases.count(lang)) return;
        auto& list = entry(lang);
        for (const char* n : names) {
            const BlockId id = blocks::id_of(n);
            if (id != blocks::NO_BLOCK && std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
        }
    };
    auto add_ids = [&](const std::string& lang, const std::vector<BlockId>& ids) {
        if (!bases.count(lang)) return;
        auto& list = entry(lang);
        for (BlockId id : ids)
            if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
    };

    for (const char* l : {"ja", "zh", "ko"}) add_ids(l, chars::own_blocks(l));
    add("el", GREEK_BLOCKS);
    for (const auto& l : BASIC_LATIN) add(l, LATIN_BLOCKS);
    for (const auto& l : EXTENDED_LATIN) add(l, LATIN_BLOCKS);
    for (const auto& l : ARABIC) add(l, ARABIC_BLOCKS);
    for (const auto& l : CJK) add_ids(l, chars::cjk_common_blocks());
    for (const auto& l : CYRILLIC) add(l, CYRILLIC_BLOCKS);
    for (const auto& [block, lang] : SINGLETONS) {
        const char* one[] = {block};
        add(lang, one);
    }

    block_languages_.assign(blocks::NAME_COUNT + 1, {});
    for (const auto& [lang, list] : language_blocks_)
        for (BlockId id : list) block_languages_[id].push_back(lang);
}

const std::vector<std::string>& LanguageDetector::block_languages(BlockId block) const {
    return block_languages_[block];
}

bool LanguageDetector::run_language_has(const std::string& lang, BlockId block) const {
    const auto* list = chars::blocks_of(language_blocks_, lang);
    return list && std::find(list->begin(), list->end(), block) != list->end();
}

std::string LanguageDetector::find_language_for_charset(BlockId charset, const std::string& cur_lang) const {
    const auto& candidates = block_languages(charset);
    if (candidates.empty() || std::find(candidates.begin(), candidates.end(), base_of(cur_lang)) != candidates.end())
        return cur_lang;
    if (auto fixed = fixed_choice(charset)) return *fixed;
    return candidates.front();
}

std::string LanguageDetector::preferred_full_lang(const std::string& base,
                                                  const std::optional<std::string>& cur_lang) const {
    const std::string& ui = interface_language_;
    if (cur_lang && cur_lang->find('_') != std::string::npos && base_of(*cur_lang) == base) return *cur_lang;
    if (!ui.empty() && base_of(ui) == base) return ui;
    for (const auto& l : available_languages_)
        if (l.rfind(base + "_", 0) == 0) return l;
    return base;
}

TextRuns LanguageDetector::add_language_switches(const TextRuns& text_runs) const {
    TextRuns out;
    const std::string& ui = interface_language_;
    std::string declared = ui;
    std::string run = base_of(ui);
    BlockId last_block = blocks::NO_BLOCK;
    out.emplace_back(LanguageSwitch(declared));

    for (const auto& item : text_runs) {
        if (const auto* marker = std::get_if<LanguageSwitch>(&item)) {
            declared = marker->lang ? *marker->lang : ui;
            run = base_of(declared);
            last_block = blocks::NO_BLOCK;
            out.push_back(*marker);
            continue;
        }
        const std::u32string& text = std::get<std::u32string>(item);
        std::size_t start = 0;  // the buffer is text[start, i)
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char32_t c = text[i];
            if (text::is_white_space(c)) continue;
            const BlockId block = chars::codepoint_block(static_cast<long>(c));
            if (block == last_block) continue;
            last_block = block;
            if (run_language_has(run, block)) continue;
            const std::string lang = find_language_for_charset(block, declared);
            const std::string lang_base = base_of(lang);
            if (lang_base == run) continue;
            if (i > start) out.emplace_back(text.substr(start, i - start));
            start = i;
            run = lang_base;
            out.emplace_back(LanguageSwitch(preferred_full_lang(run, declared)));
        }
        if (text.size() > start) out.emplace_back(text.substr(start));
    }
    return out;
}

DetectedText::DetectedText(std::u32string_view text, const TextRuns& runs) : text_(text) {
    std::size_t offset = 0;
    for (const auto& item : runs) {
        if (const auto* marker = std::get_if<LanguageSwitch>(&item))
            switches_.emplace_back(offset, *marker);
        else
            offset += std::get<std::u32string>(item).size();
    }
}

void DetectedText::for_each_run(
    const std::function<void(const LanguageSwitch& language, std::u32string_view run, std::size_t offset)>& f) const {
    for (std::size_t s = 0; s < switches_.size(); ++s) {
        const std::size_t begin = switches_[s].first;
        const std::size_t end = s + 1 < switches_.size() ? switches_[s + 1].first : text_.size();
        if (end > begin) f(switches_[s].second, text_.substr(begin, end - begin), begin);
    }
}

TextRuns DetectedText::between(std::size_t begin, std::size_t end) const {
    TextRuns out;
    if (switches_.empty()) return out;
    const LanguageSwitch& start = switches_.front().second;
    out.emplace_back(start);  // a detection starts in the interface language
    // The switches at or before `begin`: the last is the language in force
    // there, written unless it is the one a piece starts in.
    auto next = std::upper_bound(switches_.begin(), switches_.end(), begin,
                                 [](std::size_t at, const auto& s) { return at < s.first; });
    if (next - switches_.begin() > 1 && !(std::prev(next)->second == start)) out.emplace_back(std::prev(next)->second);
    std::size_t from = begin;
    for (; next != switches_.end() && next->first < end; ++next) {
        if (next->first > from) out.emplace_back(std::u32string(text_.substr(from, next->first - from)));
        out.emplace_back(next->second);
        from = next->first;
    }
    if (end > from) out.emplace_back(std::u32string(text_.substr(from, end - from)));
    return out;
}

}  // namespace kelvaro::language_detection
