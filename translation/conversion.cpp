/*
 * Turns print text into wrapped braille. convert prepares the text and detects its language runs
 * once, then either shares the pieces among workers or has convert_here translate and wrap them
 * one after another. The joined result gets its placed source cleaned and, last, its output form,
 * unless the shared pieces came in that form already. Errors in the steps leave as ConversionError
 * with the step that failed, while Cancelled passes through unchanged.
 */
#include "translation/conversion.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <tuple>

#include "base/unicode_text.h"
#include "platform/resource_folder.h"
#include "translation/braille_ascii.h"
#include "translation/internal/bracket_markers.h"
#include "translation/internal/driver.h"
#include "translation/internal/language_detection.h"
#include "translation/internal/mapping_table.h"
#include "translation/internal/parallel_conversion.h"
#include "translation/internal/placed_source.h"
#include "translation/internal/text_pieces.h"
#include "translation/zhuyin.h"

namespace kelvaro::conversion {

int clamp_width(int width) { return std::clamp(width, MIN_WIDTH, MAX_WIDTH); }

std::string normalize_output_mode(const std::string& mode) {
    // The match is exact: "ASCII" in capitals gives the Unicode form.
    return mode == OUTPUT_ASCII ? OUTPUT_ASCII : OUTPUT_UNICODE;
}

bool valid_bullet(const std::string& cells) {
    const auto at = text::find_invalid_utf8(cells);
    if (at) return false;
    const std::u32string u = text::to_u32(cells);
    // The default bullet, two cells with dots, passes; a lone U+2800 is a braille cell but blank,
    // so the last test refuses it.
    return !u.empty() && u.size() <= MAX_BULLET_CELLS &&
           std::all_of(u.begin(), u.end(), [](char32_t c) { return c >= 0x2800 && c <= 0x28FF; }) &&
           std::any_of(u.begin(), u.end(), [](char32_t c) { return c != 0x2800; });
}

std::string default_table(const table_map::TableMap& tables) {
    const std::string* t = table_map::table_for(tables, table_map::DEFAULT_KEY);
    // An entry with an empty table name counts as no table.
    if (!t || t->empty()) throw NoTableError();
    return *t;
}

namespace {

// `pieces` may be null; typed_source passes a list to learn where typed Zhuyin was replaced.
std::u32string prepare(const std::u32string& text, std::vector<zhuyin::TypedPiece>* pieces) {
    // The pipeline's own piece markers can never come from the text.
    // Typed syllables get the cells a reading gets; lone symbols their own.
    const auto symbols =
        mapping_table::CharMap::load(platform::resource_path("data/BopomofoChar2Braille.csv"), "Bopomofo", "Braille");
    return zhuyin::write_typed_zhuyin(
        bracket_markers::without_markers(text), zhuyin::SyllableBraille::program(),
        [&](char32_t c) { return symbols.apply(std::u32string_view(&c, 1)); }, pieces);
}

}  // namespace

std::u32string prepare_text(const std::u32string& text) { return prepare(text, nullptr); }

// Prepares `text` again just as convert does, to recover the pieces, so `text` must be the one the
// placed source was made from.
std::u32string typed_source(const std::u32string& placed_source, const std::u32string& text) {
    std::vector<zhuyin::TypedPiece> pieces;
    const std::u32string written = prepare(text, &pieces);
    return zhuyin::typed_in_place(placed_source, written, pieces);
}

namespace {

// The braille in the output form the settings ask for.
void to_output_form(Result& result, const Settings& settings) {
    if (normalize_output_mode(settings.output_mode) != OUTPUT_ASCII) return;
    try {
        result.braille = to_ascii(result.braille);
    } catch (const std::exception& e) {
        // Wrapped here, so that the failure is reported as the ASCII step; as_conversion_errors
        // would name it a translation failure.
        throw ConversionError(Step::Ascii, e.what());
    }
}

// A prepared text with its language runs, converted in this process a piece
// at a time where `cuts` allow, so that memory grows with a piece, not with
// the whole text; a cancel takes effect between language runs.
Result convert_here(const std::u32string& text, const language_detection::DetectedText& detected,
                    const std::vector<std::size_t>& cuts, const Settings& settings, const Progress& progress,
                    const std::atomic<bool>* cancel) {
    // A text shorter than two pieces is converted whole, and `cuts` is then not read.
    const std::vector<text_pieces::Piece> pieces =
        text.size() >= 2 * text_pieces::PIECE_CHARS
            ? text_pieces::plan_pieces(text.size(), cuts, text_pieces::PIECE_CHARS)
            : std::vector<text_pieces::Piece>{{0, text.size()}};
    text_pieces::Joiner joiner(text);
    for (const auto& piece : pieces) {
        // Passed to the driver even when the caller wants no progress, since the cancel is read
        // here. `done` counts from the start of the piece and is capped at its length: in a piece
        // from 1000 to 1500, a `done` of 510 reports 1500.
        Progress checked = [&](std::size_t done, std::size_t) {
            if (cancel && cancel->load()) throw Cancelled();
            if (progress) progress(piece.first + std::min(done, piece.second - piece.first), text.size());
        };
        // The runs must cover the text that is sent, which need not be as long as the piece
        // itself.
        const std::size_t sent = text_pieces::text_to_send(text, piece).size();
        Result r;
        std::tie(r.braille, r.placed_source) =
            driver::wrap(driver::translate_runs(settings.tables, detected.between(piece.first, piece.first + sent),
                                                settings.dictionary, checked, &r.undefined, driver::Blanks::Known,
                                                driver::Writing::of(settings)),
                         settings.width);
        joiner.add(piece, std::move(r));
    }
    return joiner.take();
}

// What convert() throws for a failure in its steps.
template <class Work>
auto as_conversion_errors(Work&& work) {
    try {
        return work();
    } catch (const ConversionError&) {
        // Rethrown as it is, which keeps its step and its type, such as NoTableError.
        throw;
    } catch (const Cancelled&) {
        // Cancelled is a std::exception too; without this handler a cancel would be reported as a
        // failed translation.
        throw;
    } catch (const std::exception& e) {
        throw ConversionError(Step::Translation, e.what());
    }
}

// One piece of a long text converted here, beside the workers, as a worker
// converts it: the piece alone, with its share of the runs and cuts.
Result convert_piece(const std::u32string& text, const language_detection::DetectedText& detected,
                     const std::vector<std::size_t>& cuts, const text_pieces::Piece& piece, const Settings& settings,
                     const std::atomic<bool>* cancel) {
    const std::size_t begin = piece.first;
    const std::size_t end = begin + text_pieces::text_to_send(text, piece).size();
    std::vector<std::size_t> piece_cuts;
    // Keeps the cuts strictly inside the sent text, counted from its start; `cuts` must be sorted.
    // With `begin` 1000 and `end` 3000, the cuts 1000, 1800 and 3000 leave only 800.
    for (auto it = std::upper_bound(cuts.begin(), cuts.end(), begin); it != cuts.end() && *it < end; ++it)
        piece_cuts.push_back(*it - begin);
    Result r = as_conversion_errors([&] {
        const std::u32string sent = text.substr(begin, end - begin);
        // convert_here counts positions from 0 in the text it gets, so the runs are put into a
        // DetectedText built on the copy.
        return convert_here(sent, language_detection::DetectedText(sent, detected.between(begin, end)), piece_cuts,
                            settings, {}, cancel);
    });
    // The pieces of a shared conversion are joined in the output form, and convert does not apply
    // it again.
    to_output_form(r, settings);
    return r;
}

}  // namespace

Result convert(const std::u32string& text, const Settings& settings, const Progress& progress,
               const std::atomic<bool>* cancel) {
    if (text.empty()) return {};
    // Called only for its exception. A missing table is thus reported before an unreadable
    // dictionary.
    default_table(settings.tables);
    if (!settings.dictionary_error.empty()) throw ConversionError(Step::Translation, settings.dictionary_error);
    bool in_output_form = false;  // the pieces of a shared conversion come so
    Result result = as_conversion_errors([&] {
        // From here on, sizes, cuts and runs refer to `mapped`. Progress does too, so its total
        // may differ from the length of `text`.
        const std::u32string mapped = prepare_text(text);
        const unsigned workers =
            settings.workers ? settings.workers : parallel_conversion::default_workers(mapped.size());
        // Asking for workers does not force sharing: with 8 workers, a text below
        // MIN_PARALLEL_CHARS is still converted here.
        const bool shared = workers > 1 && mapped.size() >= parallel_conversion::MIN_PARALLEL_CHARS;
        // Detected once: the cuts and every piece converted here use these runs.
        const language_detection::DetectedText detected(
            mapped, driver::detect_languages(settings.tables, mapped, settings.interface_language,
                                             driver::Writing::of(settings).taiwan_numbers));
        // The same limit as in convert_here: below it an unshared text needs no cuts, so the
        // search for them is left out.
        const std::vector<std::size_t> cuts = shared || mapped.size() >= 2 * text_pieces::PIECE_CHARS
                                                  ? text_pieces::safe_cuts(detected, settings)
                                                  : std::vector<std::size_t>{};
        std::optional<Result> r;
        if (shared)
            r = parallel_conversion::convert(mapped, cuts, settings, workers, progress, cancel,
                                             [&](const text_pieces::Piece& piece, const std::atomic<bool>* stop) {
                                                 // Watches `stop`, the flag handed to this call, not
                                                 // the caller's `cancel`.
                                                 return convert_piece(mapped, detected, cuts, piece, settings, stop);
                                             });
        in_output_form = r.has_value();
        // Also the way on when the shared conversion gives no result.
        if (!r) r = convert_here(mapped, detected, cuts, settings, progress, cancel);
        // Works on the joined whole and against `mapped`, so typed Zhuyin still stands as cells
        // here; typed_source turns it back.
        if (settings.source_as_typed) r->placed_source = placed_source::as_typed(r->placed_source, mapped);
        return *std::move(r);
    });
    if (!in_output_form) to_output_form(result, settings);
    return result;
}

std::string describe_undefined(const std::vector<UndefinedCharacter>& undefined, std::string_view one_line,
                               std::string_view several_lines) {
    // One entry per character, in the order met, with its lines.
    std::vector<std::pair<char32_t, std::vector<int>>> grouped;
    for (const auto& u : undefined) {
        auto it = std::find_if(grouped.begin(), grouped.end(), [&](const auto& g) { return g.first == u.code_point; });
        if (it == grouped.end()) {
            grouped.push_back({u.code_point, {}});
            // push_back may move the elements, so the iterator has to be taken anew.
            it = grouped.end() - 1;
        }
        // Compares with the last line only, which drops repeats as long as the characters come in
        // line order.
        if (it->second.empty() || it->second.back() != u.line) it->second.push_back(u.line);
    }
    std::string out;
    for (const auto& [code_point, lines] : grouped) {
        char hex[16];
        // At least four digits: 1 gives U+0001, while 1F600 keeps its five.
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code_point));
        if (!out.empty()) out += ", ";
        out += hex;
        std::string numbers;
        // Twelve lines show the first ten and then ", ...".
        for (std::size_t i = 0; i < lines.size() && i < 10; ++i) numbers += (i ? ", " : "") + std::to_string(lines[i]);
        if (lines.size() > 10) numbers += ", ...";
        std::string words(lines.size() == 1 ? one_line : several_lines);
        // 7 is the length of "{lines}". Only its first occurrence is filled in, and a wording
        // without it stays as it is.
        if (const auto at = words.find("{lines}"); at != std::string::npos) words.replace(at, 7, numbers);
        out += " " + words;
    }
    return out;
}

std::u32string to_ascii(const std::u32string& braille) { return braille_ascii::to_ascii(braille); }

}  // namespace kelvaro::conversion
