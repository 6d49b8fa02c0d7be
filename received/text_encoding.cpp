// Legacy encodings through ICU: its charset detector guesses, its
// converters read strictly (a byte that is not in the encoding rules that
// encoding out), and a decoding with control characters is not text.
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "base/unicode_text.h"
#include "received/internal/readers.h"

namespace kelvaro::received {

namespace {

// ICU has two converters answering to "Big5-HKSCS"; this is the one of the
// HKSCS standard.
constexpr const char* HKSCS_CONVERTER = "ibm-1375_P100-2008";
constexpr const char* HKSCS_NAME = "Big5-HKSCS";
// Offered whenever they read the file cleanly, after what the detector found.
constexpr const char* SUPPORTED[] = {"UTF-8", "Big5", HKSCS_NAME, "GB18030", "UTF-16LE", "UTF-16BE"};
// The detector looks at this much; the converters read everything.
constexpr std::size_t DETECTION_BYTES = std::size_t{256} * 1024;
// Below this confidence (0..100), or with a rival close to it, the user is asked.
constexpr int SURE_CONFIDENCE = 50;
constexpr std::size_t PREVIEW_CHARACTERS = 60;

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
struct DetectorCloser {
    void operator()(UCharsetDetector* d) const { ucsdet_close(d); }
};

std::string converter_name(const std::string& name) {
    return text::case_fold(name) == text::case_fold(HKSCS_NAME) ? HKSCS_CONVERTER : name;
}

// Control characters no text file holds (NUL above all); tab, line and page
// ends, and DOS's end-of-file and escape are allowed.
bool looks_like_text(std::string_view utf8) {
    return std::none_of(utf8.begin(), utf8.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r' && b != 0x1A && b != 0x1B) ||
               b == 0x7F;
    });
}

std::string_view without_bom(std::string_view bytes, const std::string& encoding) {
    const std::string folded = text::case_fold(encoding);
    if ((folded == "utf-8" && bytes.starts_with("\xEF\xBB\xBF"))) return bytes.substr(3);
    if ((folded == "utf-16le" && bytes.starts_with("\xFF\xFE")) ||
        (folded == "utf-16be" && bytes.starts_with("\xFE\xFF")))
        return bytes.substr(2);
    return bytes;
}

// The text, or none when a byte is not in the encoding or it is not text.
std::optional<std::string> convert(std::string_view bytes, const std::string& encoding) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> cnv(ucnv_open(converter_name(encoding).c_str(), &status));
    if (U_FAILURE(status)) return std::nullopt;
    ucnv_setToUCallBack(cnv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    bytes = without_bom(bytes, encoding);
    const icu::UnicodeString u(bytes.data(), static_cast<int32_t>(bytes.size()), cnv.get(), status);
    if (U_FAILURE(status) || u.isBogus()) return std::nullopt;
    std::string utf8;
    u.toUTF8String(utf8);
    if (!looks_like_text(utf8)) return std::nullopt;
    return utf8;
}

std::string preview(std::string_view utf8) {
    std::u32string head;
    for (const char32_t c : text::to_u32(utf8.substr(0, PREVIEW_CHARACTERS * 4))) {
        if (head.size() >= PREVIEW_CHARACTERS) break;
        const bool space = c == U'\n' || c == U'\r' || c == U'\t';
        if (space && (head.empty() || head.back() == U' ')) continue;
        head += space ? U' ' : c;
    }
    return text::to_utf8(head);
}

bool supported(const std::string& encoding) {
    return std::any_of(std::begin(SUPPORTED), std::end(SUPPORTED), [&](const char* s) { return encoding == s; });
}

bool private_use(char32_t c) { return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000; }

struct Candidate {
    std::string encoding;
    int confidence;
};

std::vector<Candidate> detect(std::string_view bytes, bool markup) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&status));
    const std::string_view sample = bytes.substr(0, DETECTION_BYTES);
    ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &status);
    ucsdet_enableInputFilter(detector.get(), static_cast<UBool>(markup ? 1 : 0));
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    std::vector<Candidate> found;
    if (U_FAILURE(status)) return found;
    for (int32_t i = 0; i < count; ++i) {
        UErrorCode s = U_ZERO_ERROR;
        const char* name = ucsdet_getName(matches[i], &s);
        const int confidence = ucsdet_getConfidence(matches[i], &s);
        if (U_FAILURE(s) || !name) continue;
        found.push_back({name, confidence});
        // The detector knows Big5 alone; its Hong Kong extension is as likely.
        if (std::string_view(name) == "Big5") found.push_back({HKSCS_NAME, confidence});
    }
    for (const char* name : SUPPORTED)
        if (std::none_of(found.begin(), found.end(), [&](const Candidate& c) { return c.encoding == name; }))
            found.push_back({name, 0});
    return found;
}

// Big5 maps the Hong Kong characters to the Private Use Area, where a
// Taiwanese file keeps its user-defined characters: of the two readings,
// the one with fewer such characters stays, Big5 when they tie.
void settle_big5_variants(std::vector<std::pair<Candidate, std::string>>& readable) {
    const auto find = [&](const char* name) {
        return std::find_if(readable.begin(), readable.end(), [&](const auto& r) { return r.first.encoding == name; });
    };
    const auto big5 = find("Big5");
    const auto hkscs = find(HKSCS_NAME);
    if (big5 == readable.end() || hkscs == readable.end()) return;
    const auto count = [](const std::string& utf8) {
        const std::u32string u = text::to_u32(utf8);
        return std::count_if(u.begin(), u.end(), private_use);
    };
    if (count(hkscs->second) < count(big5->second)) {
        hkscs->first.confidence = std::max(hkscs->first.confidence, big5->first.confidence);
        readable.erase(big5);
    } else {
        readable.erase(hkscs);
    }
}

}  // namespace

Reading decode_text(std::string_view bytes, const std::optional<std::string>& encoding, bool markup) {
    if (encoding) {
        auto text = convert(bytes, *encoding);
        if (!text) refuse(translatable("The file is not text in the encoding {encoding}."), {{"encoding", *encoding}});
        return {text::normalize_line_ends(*text), {}, *encoding};
    }
    // A byte-order mark says it all.
    for (const char* named : {"UTF-8", "UTF-16LE", "UTF-16BE"}) {
        if (without_bom(bytes, named).size() == bytes.size()) continue;
        if (auto text = convert(bytes, named)) return {text::normalize_line_ends(*text), {}, named};
        refuse(translatable("The file is not text in the encoding {encoding}."), {{"encoding", named}});
    }
    // Most files are UTF-8; no legacy text of any length is valid UTF-8 by chance.
    if (!text::find_invalid_utf8(bytes) && looks_like_text(bytes))
        return {text::normalize_line_ends(bytes), {}, "UTF-8"};

    std::vector<std::pair<Candidate, std::string>> readable;
    for (const auto& c : detect(bytes, markup))
        if (auto text = convert(bytes, c.encoding)) readable.emplace_back(c, std::move(*text));
    if (readable.empty()) refuse(translatable("The file is not text, or not in an encoding Kelvaro knows."));
    settle_big5_variants(readable);
    // Only the encodings Taiwanese files come in are taken without asking;
    // what else the detector finds is offered.
    const auto best =
        std::find_if(readable.begin(), readable.end(), [](const auto& r) { return supported(r.first.encoding); });
    const bool rival =
        best == readable.end() || std::any_of(readable.begin(), readable.end(), [&](const auto& r) {
            return &r != &*best && r.first.confidence * 2 > best->first.confidence && r.second != best->second;
        });
    if (!rival && best->first.confidence >= SURE_CONFIDENCE)
        return {text::normalize_line_ends(best->second), {}, best->first.encoding};
    std::stable_partition(readable.begin(), readable.end(), [](const auto& r) { return supported(r.first.encoding); });
    std::vector<EncodingChoice> choices;
    choices.reserve(readable.size());
    for (const auto& [c, t] : readable) choices.push_back({c.encoding, preview(t)});
    throw EncodingUnsureError(std::move(choices));
}

}  // namespace kelvaro::received
