#include "translation/internal/tokens.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/unicode_text.h"
#include "translation/internal/char.h"

namespace kelvaro::translate {

namespace {

constexpr char32_t BLANK = BRAILLE_UNICODE_PATTERNS_START;

bool in(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

bool is_ascii_alnum(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
}

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool single(const std::u32string& s) { return s.size() == 1; }

// The block lists of "ja", "ko" and "zh", shared by every record.
const chars::LanguageBlocks& lang_blocks() {
    static const chars::LanguageBlocks map = chars::build_language_blocks({"ja", "ko", "zh"});
    return map;
}

bool is_left_punct_half(char32_t c) { return in(c, U"([{"); }
bool is_right_punct_half(char32_t c) { return in(c, U")]}"); }
bool is_middle_sentence_punct_half(char32_t c) { return in(c, U",;:%"); }
bool is_end_sentence_punct_half(char32_t c) { return in(c, U".!?"); }
bool is_left_punct_full(char32_t c) { return in(c, U"\u2018\u201C\u300C\u300E\u3008\u300A\u3010\u3014\u3016\uFF08"); }
bool is_right_punct_full(char32_t c) { return in(c, U"\u2019\u201D\u300D\u300F\u3009\u300B\u3011\u3015\u3017\uFF09"); }
bool is_middle_sentence_punct_full(char32_t c) { return in(c, U"\uFF0C\uFF1B\uFF1A\u3001\uFF05"); }
bool is_end_sentence_punct_full(char32_t c) { return in(c, U"\u3002\uFF01\uFF1F"); }
bool is_middle_sentence_punct(char32_t c) {
    return is_middle_sentence_punct_half(c) || is_middle_sentence_punct_full(c);
}
bool is_end_sentence_punct(char32_t c) { return is_end_sentence_punct_half(c) || is_end_sentence_punct_full(c); }
bool is_trail_punct(char32_t c) { return is_right_punct(c) || is_middle_sentence_punct(c) || is_end_sentence_punct(c); }
bool is_lead_punct(char32_t c) { return is_left_punct(c) || c == U'\u2014'; }

// A number as group_letters joins it: digits with their decimal points,
// separators and percent sign.
bool is_number(std::u32string_view token) {
    return !token.empty() && is_ascii_digit(token.front()) &&
           std::all_of(token.begin(), token.end(), [](char32_t c) { return is_ascii_digit(c) || in(c, U".,/:%"); });
}

constexpr char32_t NUMBER_SIGN = U'\u283C';

bool is_cjk_word_char(std::u32string_view text) {
    for (const char* lang : {"ja", "zh", "ko"})
        if (chars::language_has_all(lang, text, lang_blocks())) return true;
    return false;
}

}  // namespace

bool is_left_punct(char32_t c) { return is_left_punct_half(c) || is_left_punct_full(c); }
bool is_right_punct(char32_t c) { return is_right_punct_half(c) || is_right_punct_full(c); }

TranslationResult::TranslationResult(std::vector<std::u32string> r, std::u32string b, std::vector<int> b2r,
                                     std::vector<int> r2b)
    : raw(std::move(r)),
      braille(std::move(b)),
      braille_to_raw_pos(std::move(b2r)),
      raw_to_braille_pos(std::move(r2b)) {}

// Appends in place; the vectors grow geometrically, so joining many pieces
// one after the other stays linear (no exact-size reserve here).
TranslationResult& TranslationResult::operator+=(const TranslationResult& other) {
    const int token_offset = static_cast<int>(raw.size());
    const int cell_offset = static_cast<int>(braille.size());
    raw.insert(raw.end(), other.raw.begin(), other.raw.end());
    braille += other.braille;
    for (int v : other.braille_to_raw_pos) braille_to_raw_pos.push_back(v + token_offset);
    for (int v : other.raw_to_braille_pos) raw_to_braille_pos.push_back(v + cell_offset);
    return *this;
}

bool TranslationResult::operator==(const TranslationResult& o) const {
    return raw == o.raw && braille == o.braille && braille_to_raw_pos == o.braille_to_raw_pos &&
           raw_to_braille_pos == o.raw_to_braille_pos;
}

void TranslationResult::replace_token_cells(std::size_t i, const std::u32string& cells) {
    if (i >= raw_to_braille_pos.size()) return;
    const auto [start, end] = cell_span(i);
    braille.replace(start, end - start, cells);
    if (braille_to_raw_pos.size() >= end) {
        braille_to_raw_pos.erase(braille_to_raw_pos.begin() + static_cast<std::ptrdiff_t>(start),
                                 braille_to_raw_pos.begin() + static_cast<std::ptrdiff_t>(end));
        braille_to_raw_pos.insert(braille_to_raw_pos.begin() + static_cast<std::ptrdiff_t>(start), cells.size(),
                                  static_cast<int>(i));
    }
    const int delta = static_cast<int>(cells.size()) - static_cast<int>(end - start);
    for (std::size_t j = i + 1; j < raw_to_braille_pos.size(); ++j) raw_to_braille_pos[j] += delta;
}

std::pair<std::size_t, std::size_t> TranslationResult::cell_span(std::size_t i) const {
    const auto clamp = [&](int v) {
        return std::min<std::size_t>(static_cast<std::size_t>(std::max(v, 0)), braille.size());
    };
    const std::size_t start = clamp(raw_to_braille_pos[i]);
    const std::size_t end = i + 1 < raw_to_braille_pos.size() ? clamp(raw_to_braille_pos[i + 1]) : braille.size();
    return {start, std::max(start, end)};
}

// Token starts that never go backwards and stay inside the braille, with a
// cell map of the right length: the shape every translation produces. The
// one-pass operations rely on it; anything else takes the literal path.
bool TranslationResult::starts_are_ordered() const {
    if (braille_to_raw_pos.size() != braille.size()) return false;
    int prev = 0;
    for (int v : raw_to_braille_pos) {
        if (v < prev || static_cast<std::size_t>(v) > braille.size()) return false;
        prev = v;
    }
    return true;
}

bool is_word_space(std::u32string_view token) {
    return token.size() == 1 && token[0] != U'\n' && text::is_white_space(token[0]);
}

void TranslationResult::trim_token_end_blanks() {
    if (raw.empty() || braille.empty() || braille_to_raw_pos.empty() || raw_to_braille_pos.empty()) return;
    if (raw_to_braille_pos.size() != raw.size() || !starts_are_ordered()) {
        trim_token_end_blanks_one_by_one();
        return;
    }
    // One pass: copy the cells, leaving out each token's trailing blanks.
    std::u32string cells;
    std::vector<int> cell_tokens;
    cells.reserve(braille.size());
    cell_tokens.reserve(braille.size());
    std::size_t copied = 0;
    int removed = 0;
    const std::size_t n = raw_to_braille_pos.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t start = static_cast<std::size_t>(raw_to_braille_pos[i]);
        const std::size_t end = i + 1 < n ? static_cast<std::size_t>(raw_to_braille_pos[i + 1]) : braille.size();
        raw_to_braille_pos[i] -= removed;
        if (end - start <= 1 || braille[end - 1] != BLANK) continue;
        std::size_t keep = end;
        while (keep - start > 1 && braille[keep - 1] == BLANK) --keep;
        // A space that liblouis gave a mark and a blank keeps its blank.
        if (is_word_space(raw[i]) && braille[keep - 1] != BLANK) ++keep;
        cells.append(braille, copied, keep - copied);
        cell_tokens.insert(cell_tokens.end(), braille_to_raw_pos.begin() + static_cast<std::ptrdiff_t>(copied),
                           braille_to_raw_pos.begin() + static_cast<std::ptrdiff_t>(keep));
        copied = end;
        removed += static_cast<int>(end - keep);
    }
    cells.append(braille, copied, std::u32string::npos);
    cell_tokens.insert(cell_tokens.end(), braille_to_raw_pos.begin() + static_cast<std::ptrdiff_t>(copied),
                       braille_to_raw_pos.end());
    braille = std::move(cells);
    braille_to_raw_pos = std::move(cell_tokens);
}

void TranslationResult::trim_token_end_blanks_one_by_one() {
    for (std::size_t i = 0; i < raw.size() && i < raw_to_braille_pos.size(); ++i) {
        const auto [start, end] = cell_span(i);
        if (end - start <= 1 || braille[end - 1] != BLANK) continue;
        std::size_t keep = end;
        while (keep - start > 1 && braille[keep - 1] == BLANK) --keep;
        if (is_word_space(raw[i]) && braille[keep - 1] != BLANK) ++keep;
        const std::size_t count = end - keep;
        braille.erase(keep, count);
        if (keep < braille_to_raw_pos.size())
            braille_to_raw_pos.erase(
                braille_to_raw_pos.begin() + static_cast<std::ptrdiff_t>(keep),
                braille_to_raw_pos.begin() + static_cast<std::ptrdiff_t>(std::min(end, braille_to_raw_pos.size())));
        for (std::size_t j = i + 1; j < raw_to_braille_pos.size(); ++j)
            raw_to_braille_pos[j] -= static_cast<int>(count);
    }
    const int cells = static_cast<int>(braille.size());
    for (int& v : raw_to_braille_pos) v = std::min(v, cells);
}

namespace {

// A token is a span of elements; its text is theirs, joined. Spans, not
// joined strings, so that the passes cost a few bytes per character.
struct Span {
    std::size_t first, last;
};

// The passes that bind words with their punctuation into tokens.
class WordBinder {
public:
    explicit WordBinder(const std::vector<std::u32string>& raw) : raw_(raw) {}

    std::vector<Span> tokens() const {
        const std::vector<Span> trailed = take_trailing(group_letters());  // the first pass's spans freed
        return join_leading(trailed);
    }

private:
    // The joined text's only character, or none when it has another length.
    std::optional<char32_t> only_char(const Span& t) const {
        std::optional<char32_t> c;
        for (std::size_t e = t.first; e < t.last; ++e) {
            if (raw_[e].empty()) continue;
            if (c || raw_[e].size() > 1) return std::nullopt;
            c = raw_[e][0];
        }
        return c;
    }
    bool word(const Span& t) const {
        for (std::size_t e = t.first; e < t.last; ++e)
            if (std::any_of(raw_[e].begin(), raw_[e].end(), is_ascii_alnum)) return true;
        const auto c = only_char(t);
        return c && is_cjk_word_char(std::u32string_view(&*c, 1));
    }
    bool leading(const Span& t) const {
        const auto c = only_char(t);
        return c && is_lead_punct(*c);
    }

    bool digit_at(std::size_t e) const { return e < raw_.size() && single(raw_[e]) && is_ascii_digit(raw_[e][0]); }

    // Whether element j goes on a number that ends at j - 1: a decimal
    // point, thousands separator, fraction slash or time colon between two
    // digits, or a percent sign after one. A number is read as one unit and
    // never broken at a line end.
    bool continues_number(std::size_t j) const {
        if (!single(raw_[j]) || !digit_at(j - 1)) return false;
        const char32_t c = raw_[j][0];
        if (c == U'%') return true;
        return in(c, U".,/:") && digit_at(j + 1);
    }

    // 1. Line feeds alone, runs of single ASCII letters and digits joined,
    // with the marks inside a number.
    std::vector<Span> group_letters() const {
        const std::size_t n = raw_.size();
        std::vector<Span> grouped;
        grouped.reserve(n);
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i + 1;
            if (single(raw_[i]) && is_ascii_alnum(raw_[i][0]))
                while (j < n && ((single(raw_[j]) && is_ascii_alnum(raw_[j][0])) || continues_number(j))) ++j;
            grouped.push_back({i, j});
            i = j;
        }
        return grouped;
    }

    // 2. A word takes the trailing punctuation that follows it.
    std::vector<Span> take_trailing(const std::vector<Span>& grouped) const {
        std::vector<Span> trailed;
        trailed.reserve(grouped.size());
        for (std::size_t i = 0; i < grouped.size();) {
            Span tok = grouped[i];
            std::size_t j = i + 1;
            if (word(tok)) {
                for (std::optional<char32_t> c; j < grouped.size() && (c = only_char(grouped[j])) && is_trail_punct(*c);
                     ++j)
                    tok.last = grouped[j].last;
            }
            trailed.push_back(tok);
            i = j;
        }
        return trailed;
    }

    // 3. Leading punctuation joins the word after it.
    std::vector<Span> join_leading(const std::vector<Span>& trailed) const {
        std::vector<Span> tokens;
        tokens.reserve(trailed.size());
        for (std::size_t i = 0; i < trailed.size();) {
            Span tok = trailed[i];
            if (!(leading(tok) && i + 1 < trailed.size())) {
                tokens.push_back(tok);
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            for (; j < trailed.size() && leading(trailed[j]); ++j) tok.last = trailed[j].last;
            if (j < trailed.size()) {
                const auto c = only_char(trailed[j]);
                const bool blank = c && (*c == U'\n' || text::is_white_space(*c));
                if (!blank && word(trailed[j])) {
                    tok.last = trailed[j].last;
                    tokens.push_back(tok);
                    i = j + 1;
                    continue;
                }
            }
            tokens.push_back(tok);
            i = j;
        }
        return tokens;
    }

    const std::vector<std::u32string>& raw_;
};

}  // namespace

void TranslationResult::bind_word_tokens() {
    const std::size_t n = raw.size();
    const std::vector<Span> tokens = WordBinder(raw).tokens();
    // 4. Maps at token level.
    if (raw_to_braille_pos.empty() || n == 0 || braille_to_raw_pos.size() != braille.size() ||
        raw_to_braille_pos.size() != n)
        return;
    std::vector<int> element_token(n);
    std::vector<int> starts;
    starts.reserve(tokens.size());
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        for (std::size_t e = tokens[t].first; e < tokens[t].last; ++e) element_token[e] = static_cast<int>(t);
        starts.push_back(raw_to_braille_pos[tokens[t].first]);
    }
    for (int& v : braille_to_raw_pos)
        v = (v >= 0 && static_cast<std::size_t>(v) < n) ? element_token[static_cast<std::size_t>(v)] : 0;
    element_token = {};
    raw_to_braille_pos = std::move(starts);
    // Tokens only grow by joining later elements, so each is built in place
    // over elements that no earlier token still needs.
    const auto joined = [&](const Span& t) {
        if (t.last - t.first == 1) return std::move(raw[t.first]);
        std::u32string text;
        for (std::size_t e = t.first; e < t.last; ++e) text += raw[e];
        return text;
    };
    for (std::size_t t = 0; t < tokens.size(); ++t)
        if (tokens[t].first != t || tokens[t].last != t + 1) raw[t] = joined(tokens[t]);
    raw.resize(tokens.size());
}

void TranslationResult::insert_token(long idx, const std::u32string& text, const std::u32string& cells) {
    if (idx < 0 || static_cast<std::size_t>(idx) > raw.size())
        throw std::out_of_range("idx out of range: " + std::to_string(idx));
    const std::size_t at = static_cast<std::size_t>(idx);
    const std::size_t point =
        at < raw.size() && at < raw_to_braille_pos.size()
            ? std::min<std::size_t>(static_cast<std::size_t>(std::max(raw_to_braille_pos[at], 0)), braille.size())
            : braille.size();
    const int k = static_cast<int>(cells.size());
    const int ins = static_cast<int>(idx);

    raw.insert(raw.begin() + idx, text);
    braille.insert(point, cells);

    std::vector<int> starts;
    starts.reserve(raw_to_braille_pos.size() + 1);
    for (std::size_t i = 0; i < raw_to_braille_pos.size() + 1; ++i) {
        if (i < at)
            starts.push_back(raw_to_braille_pos[i]);
        else if (i == at)
            starts.push_back(static_cast<int>(point));
        else
            starts.push_back(raw_to_braille_pos[i - 1] + k);
    }
    raw_to_braille_pos = std::move(starts);

    std::vector<int> owners;
    owners.reserve(braille_to_raw_pos.size() + cells.size());
    const std::size_t before = std::min(point, braille_to_raw_pos.size());
    owners.insert(owners.end(), braille_to_raw_pos.begin(),
                  braille_to_raw_pos.begin() + static_cast<std::ptrdiff_t>(before));
    owners.insert(owners.end(), cells.size(), ins);
    for (std::size_t c = before; c < braille_to_raw_pos.size(); ++c)
        owners.push_back(braille_to_raw_pos[c] + (braille_to_raw_pos[c] >= ins ? 1 : 0));
    braille_to_raw_pos = std::move(owners);
}

void TranslationResult::separate_adjacent_brackets() {
    // Tokens before which a blank goes: a closing mark, then an opening one.
    std::vector<std::size_t> sites;
    for (std::size_t i = 1; i < raw.size(); ++i) {
        const auto& prev = raw[i - 1];
        const auto& cur = raw[i];
        if (!prev.empty() && !cur.empty() && is_right_punct(prev.back()) && is_left_punct(cur.front()))
            sites.push_back(i);
    }
    if (sites.empty()) return;

    // Cells must belong to the token whose span holds them for the one-pass
    // rebuild; otherwise insert one at a time.
    bool consistent = raw_to_braille_pos.size() == raw.size() && starts_are_ordered();
    for (std::size_t c = 0; consistent && c < braille.size(); ++c) {
        const int owner = braille_to_raw_pos[c];
        if (owner < 0 || static_cast<std::size_t>(owner) >= raw.size()) {
            consistent = false;
            break;
        }
        const auto [start, end] = cell_span(static_cast<std::size_t>(owner));
        consistent = start <= c && c < end;
    }
    if (!consistent) {
        for (std::size_t k = 0; k < sites.size(); ++k)
            insert_token(static_cast<long>(sites[k] + k), U" ", std::u32string(1, BLANK));
        return;
    }

    const std::size_t n = raw.size();
    std::vector<std::u32string> new_raw;
    std::vector<int> new_starts;
    new_raw.reserve(n + sites.size());
    new_starts.reserve(n + sites.size());
    std::u32string new_braille;
    std::vector<int> new_owners;
    new_braille.reserve(braille.size() + sites.size());
    new_owners.reserve(braille.size() + sites.size());
    // shift[t]: how many blanks go before token t (its new index is t + shift[t]).
    std::vector<int> shift(n + 1, 0);
    for (std::size_t s : sites) shift[s] += 1;
    for (std::size_t t = 1; t <= n; ++t) shift[t] += shift[t - 1];

    std::size_t next_site = 0;
    for (std::size_t t = 0; t < n; ++t) {
        const auto [start, end] = cell_span(t);
        if (next_site < sites.size() && sites[next_site] == t) {
            new_raw.push_back(U" ");
            new_starts.push_back(static_cast<int>(new_braille.size()));
            new_braille.push_back(BLANK);
            new_owners.push_back(static_cast<int>(t) + shift[t] - 1);
            ++next_site;
        }
        new_raw.push_back(std::move(raw[t]));
        new_starts.push_back(static_cast<int>(new_braille.size()));
        for (std::size_t c = start; c < end; ++c) {
            new_braille.push_back(braille[c]);
            new_owners.push_back(static_cast<int>(t) + shift[t]);
        }
    }
    raw = std::move(new_raw);
    raw_to_braille_pos = std::move(new_starts);
    braille = std::move(new_braille);
    braille_to_raw_pos = std::move(new_owners);
}

std::pair<std::u32string, std::u32string> TranslationResult::wrap(int width) const {
    const std::size_t W = static_cast<std::size_t>(std::max(width, 1));
    std::u32string braille_out, source_out;
    std::u32string line_braille, line_source;
    std::size_t L = 0;
    bool has_part = false;  // the line holds a braille part of a token
    bool any_finished = false;
    bool line_start_blank = true;
    bool full_line_break = false;

    auto finish = [&] {
        if (any_finished) {
            braille_out.push_back(U'\n');
            source_out.push_back(U'\n');
        }
        braille_out += line_braille;
        source_out += line_source;
        line_braille.clear();
        line_source.clear();
        L = 0;
        has_part = false;
        any_finished = true;
    };
    auto fill = [&] {
        if (L < W) line_braille.append(W - L, BLANK);
    };

    const std::size_t n = raw.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::u32string& tok = raw[i];
        const auto [start, end] =
            i < raw_to_braille_pos.size() ? cell_span(i) : std::pair<std::size_t, std::size_t>{0, 0};
        const std::size_t cells = end - start;

        if (tok == U"\n") {
            // A line feed's own cells are blanks or the dots-7-8 line mark
            // of 8-dot tables; any other cell liblouis put on it (the
            // katakana closing mark) ends the line it closes.
            std::u32string marks;
            for (std::size_t c = start; c < end; ++c)
                if ((braille[c] - BLANK) & 0x3F) marks.push_back(braille[c]);
            if (!marks.empty()) {
                if (L + marks.size() > W && L > 0) {
                    fill();
                    finish();
                }
                line_braille += marks;
                L += marks.size();
                full_line_break = false;
            }
            if ((L > 0 && L < W) || (L == 0 && !full_line_break)) fill();
            if (L > 0 || !full_line_break) finish();
            line_start_blank = true;
            full_line_break = false;
            continue;
        }
        // A blank where a line was wrapped stays with the source of the
        // line it ends, so that the print text keeps its words apart.
        if (tok == U" " && L == 0 && !line_start_blank) {
            source_out += tok;
            continue;
        }
        if (tok != U" ") line_start_blank = false;
        full_line_break = false;

        if (L + cells > W && L > 0) {
            fill();
            finish();
            // Only a token longer than the line gets here with a space after
            // it: a line begun by wrapping never starts with a blank.
            if (tok == U" ") {
                source_out += tok;
                continue;
            }
        }
        // A number longer than a line goes on over the next ones, each
        // begun with the number sign again, so no part reads as letters.
        if (cells > W && W > 2 && is_number(tok)) {
            line_source += tok;
            for (std::size_t c = start; c < end;) {
                if (L == W) {
                    finish();
                    line_braille.push_back(NUMBER_SIGN);
                    L = 1;
                }
                const std::size_t take = std::min(W - L, end - c);
                line_braille.append(braille, c, take);
                L += take;
                c += take;
            }
            has_part = true;
            if (L == W) {
                finish();
                full_line_break = true;
            }
            continue;
        }
        // A token without cells of its own (a kana that liblouis wrote
        // together with the next one) still has its text.
        line_source += tok;
        if (cells != 0) {
            line_braille.append(braille, start, cells);
            L += cells;
            has_part = true;
        }
        if (L < W && !tok.empty() && (is_right_punct_full(tok.back()) || is_end_sentence_punct_full(tok.back())) &&
            i + 1 < n && raw[i + 1] != U" " && has_part && line_braille.back() != BLANK) {
            // The blank is braille's, not the text's: the source beside it
            // stays as typed.
            line_braille.push_back(BLANK);
            L += 1;
        }
        if (L == W) {
            finish();
            full_line_break = true;
        }
    }
    if (L > 0 || !any_finished) {
        fill();
        finish();
    }
    return {std::move(braille_out), std::move(source_out)};
}

TranslationResult single_token(const std::u32string& raw, const std::u32string& cells) {
    TranslationResult r;
    r.raw.push_back(raw);
    r.braille = cells;
    r.braille_to_raw_pos.assign(r.braille.size(), 0);
    r.raw_to_braille_pos = {0};
    return r;
}

}  // namespace kelvaro::translate
