#include "translation/internal/language_detection.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "base/unicode_text.h"
#include "translation/internal/taiwan_numbers.h"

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

// Where kana make text Japanese. A clause is a stretch of ideographs, kana
// and name dots with nothing else between them (punctuation, a blank, a
// Latin letter, a digit or a line end closes it). Hiragana make their whole
// clause Japanese: Japanese writes its particles and endings in them, and
// Chinese borrows none. Katakana alone (a loanword or a name in Chinese
// text) make only themselves Japanese, with a name dot between two of
// them. Punctuation is Japanese only between Japanese clauses, or between
// one and the line's edge. Everything else of the shared blocks is read as
// the Chinese (or the interface's CJK language) around it.
enum class Role : std::uint8_t { Blocks, Japanese, Shared };

bool in_kana_block(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF61 && c <= 0xFF9F) ||
           (c >= 0x1B000 && c <= 0x1B16F);
}

bool needs_roles(std::u32string_view text) {
    return std::any_of(text.begin(), text.end(), [](char32_t c) { return in_kana_block(c) || chars::is_name_dot(c); });
}

bool in_clause(char32_t c) { return text::is_kana_letter(c) || text::is_han(c) || chars::is_name_dot(c); }

// Roles of one clause, text[begin, end).
void clause_roles(std::u32string_view text, std::size_t begin, std::size_t end, std::vector<Role>& roles) {
    const bool hiragana = std::any_of(text.begin() + static_cast<std::ptrdiff_t>(begin),
                                      text.begin() + static_cast<std::ptrdiff_t>(end), text::is_hiragana);
    for (std::size_t i = begin; i < end; ++i) {
        const char32_t c = text[i];
        const bool kana_before = i > begin && text::is_kana_letter(text[i - 1]);
        const bool kana_after = i + 1 < end && text::is_kana_letter(text[i + 1]);
        if (hiragana || text::is_kana_letter(c) || (chars::is_name_dot(c) && kana_before && kana_after)) {
            roles[i] = Role::Japanese;
        } else if (chars::is_name_dot(c) && !in_kana_block(c) && end - begin == 1) {
            roles[i] = Role::Blocks;  // a dot among Latin letters stays theirs
        } else {
            roles[i] = Role::Shared;
        }
    }
}

bool is_cjk_punctuation(char32_t c) {
    const BlockId block = chars::codepoint_block(static_cast<long>(c));
    const auto& shared = chars::cjk_common_blocks();
    return in_kana_block(c) || std::find(shared.begin(), shared.end(), block) != shared.end();
}

// What text[i] tells the punctuation beside it: its clause's role, or
// Blocks for a line end or anything that is neither a blank nor CJK
// punctuation; nothing for those two, which are looked past.
std::optional<Role> seen_from_punctuation(std::u32string_view text, std::size_t i, const std::vector<Role>& roles) {
    const char32_t c = text[i];
    if (in_clause(c)) return roles[i];
    if (c != U'\n' && (text::is_white_space(c) || is_cjk_punctuation(c))) return std::nullopt;
    return Role::Blocks;
}

// A role per character of `text`, or none when the text has no kana and no
// name dot (the blocks alone decide then).
std::vector<Role> cjk_roles(std::u32string_view text) {
    if (!needs_roles(text)) return {};
    const std::size_t n = text.size();
    std::vector<Role> roles(n, Role::Blocks);
    for (std::size_t i = 0; i < n;) {
        if (!in_clause(text[i])) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < n && in_clause(text[j])) ++j;
        clause_roles(text, i, j, roles);
        i = j;
    }
    // Punctuation takes its role from the nearest clause on each side in
    // the same line, looking past blanks and other punctuation only.
    std::vector<Role> before(n, Role::Blocks);
    Role last = Role::Blocks;
    for (std::size_t i = 0; i < n; ++i) {
        if (const auto seen = seen_from_punctuation(text, i, roles)) last = *seen;
        before[i] = last;
    }
    last = Role::Blocks;
    for (std::size_t i = n; i-- > 0;) {
        if (const auto seen = seen_from_punctuation(text, i, roles)) {
            last = *seen;
        } else if (is_cjk_punctuation(text[i])) {
            const bool japanese = (before[i] == Role::Japanese || last == Role::Japanese) &&
                                  before[i] != Role::Shared && last != Role::Shared;
            roles[i] = japanese ? Role::Japanese : Role::Shared;
        }
    }
    return roles;
}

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
    // Kana decide where Japanese runs start and end only when there is a
    // Japanese table to run them through.
    const bool has_japanese = chars::blocks_of(language_blocks_, "ja") != nullptr;
    static const BlockId cjk_symbols = blocks::id_of("CJK Symbols and Punctuation");

    for (const auto& item : text_runs) {
        if (const auto* marker = std::get_if<LanguageSwitch>(&item)) {
            declared = marker->lang ? *marker->lang : ui;
            run = base_of(declared);
            last_block = blocks::NO_BLOCK;
            out.push_back(*marker);
            continue;
        }
        const std::u32string& text = std::get<std::u32string>(item);
        const std::vector<Role> roles = has_japanese ? cjk_roles(text) : std::vector<Role>{};
        std::size_t start = 0;  // the buffer is text[start, i)
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char32_t c = text[i];
            // Blanks and characters without a glyph belong to no language.
            if (text::is_white_space(c) || (c >= 0xAD && text::is_default_ignorable(c))) continue;
            if (numbers_in_chinese_ && run == "zh" && c >= U'0' && c <= U'9') {
                if (const auto number = taiwan_numbers::number_at(text, i)) {
                    i = number->end - 1;
                    last_block = blocks::NO_BLOCK;
                    continue;
                }
            }
            const BlockId block = chars::codepoint_block(static_cast<long>(c));
            std::string lang_base;
            const Role role = roles.empty() ? Role::Blocks : roles[i];
            if (role == Role::Blocks) {
                if (block == last_block) continue;
                last_block = block;
                if (run_language_has(run, block)) continue;
                lang_base = base_of(find_language_for_charset(block, declared));
            } else {
                last_block = blocks::NO_BLOCK;
                if (role == Role::Japanese)
                    lang_base = "ja";
                else if (run != "ja" && run_language_has(run, cjk_symbols))
                    continue;  // Chinese or Korean around it already
                else
                    lang_base = base_of(find_language_for_charset(cjk_symbols, declared));
            }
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
