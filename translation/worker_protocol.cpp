/*
 * Turns the messages between the program and its conversion workers into bytes and back. Settings
 * and answers are encoded as JSON, write_frame sends the bytes behind their length, read_frame
 * takes them off the other end, and the matching decode function checks nesting and number ranges
 * while it rebuilds the value. answer_of catches a conversion's expected failures, so that they
 * can travel as data like a result. Each encode function and its decode function must agree on key
 * names and array positions, so a change to one needs the same change to the other.
 */
#include "translation/worker_protocol.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/json_depth.h"
#include "base/unicode_text.h"
#include "translation/internal/language_detection.h"
#include "translation/internal/louis_translate.h"
#include "translation/table_map.h"

namespace kelvaro::worker_protocol {

using json = nlohmann::json;

std::string encode_frame(std::string_view bytes) {
    std::string frame(8, '\0');
    std::uint64_t n = bytes.size();
    for (auto& b : frame) {
        // The lowest byte goes first whatever the byte order of the machine: a length of 300
        // (0x12C) is sent as 2C 01 and six zero bytes.
        b = static_cast<char>(n & 0xFF);
        n >>= 8;
    }
    frame += bytes;
    return frame;
}

void write_frame(std::ostream& out, const std::string& bytes) {
    const std::string frame = encode_frame(bytes);
    out.write(frame.data(), static_cast<std::streamsize>(frame.size()));
    // The peer waits for a whole frame before it replies, so bytes left in the buffer could keep
    // both sides waiting.
    out.flush();
}

std::optional<std::string> read_frame(std::istream& in, std::uint64_t max_bytes) {
    // Unsigned, because a plain char of 0x80 or more may be negative, and its sign bits would then
    // spoil the OR that rebuilds the length.
    unsigned char size[8];
    if (!in.read(reinterpret_cast<char*>(size), sizeof size)) return std::nullopt;
    std::uint64_t n = 0;
    for (int i = 7; i >= 0; --i) n = (n << 8) | size[i];
    // Checked before any memory is taken for the body. The body stays unread when this throws, so
    // the stream is no longer at the start of a frame.
    if (n > max_bytes)
        throw FrameError("A frame of " + std::to_string(n) + " bytes is larger than the limit of " +
                         std::to_string(max_bytes) + " bytes.");
    // A step at a time: a stream that ends early costs only what it sent.
    constexpr std::uint64_t STEP = std::uint64_t{1} << 20;
    std::string bytes;
    while (bytes.size() < n) {
        const std::size_t old_size = bytes.size();
        // For a length of 2.5 MiB the steps are 1, 1 and 0.5 MiB. The minimum keeps the last read
        // from running into the next frame. A length of 0 skips the loop and gives an empty
        // string, which is a real frame and not the same as nullopt.
        const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(STEP, n - old_size));
        bytes.resize(old_size + step);
        // A body cut short is dropped whole; the caller cannot tell it from an end between frames.
        if (!in.read(bytes.data() + old_size, static_cast<std::streamsize>(step))) return std::nullopt;
    }
    return bytes;
}

std::string encode_settings(const conversion::Settings& s) {
    json tables = json::array();
    for (const auto& [lang, file] : s.tables) tables.push_back({lang, file});
    // Only what the conversion applies.
    json dictionary = json::array();
    // An entry travels as an array, so decode_settings finds text, braille and type by the
    // positions 0, 1 and 2.
    for (const auto& e : s.dictionary)
        if (e.applied()) dictionary.push_back({e.text, e.braille, e.entry_type});
    return json{{"tables", tables},
                {"width", s.width},
                {"output_mode", s.output_mode},
                {"dictionary", dictionary},
                {"interface_language", s.interface_language},
                {"numbers_in_chinese", s.numbers_in_chinese},
                {"bullet", s.bullet}}
        .dump();
}

namespace {

// A frame's JSON, nested no deeper than ours ever is: a broken peer's
// bytes must not run the parser out of stack.
json parse_frame(const std::string& bytes) {
    // Bytes that pass this test but are not valid JSON make json::parse throw its own exception,
    // not a FrameError.
    if (!json_depth::within_limit(bytes)) throw FrameError("A conversion worker's message is nested too deeply.");
    return json::parse(bytes);
}

// The library casts whatever number it holds, and a float past the type's
// range is undefined behaviour: only whole numbers that fit are taken.
template <class T>
T whole_number(const json& v) {
    // The unsigned test comes first because is_number_integer is true for unsigned numbers too,
    // and reading one above the int64_t maximum as signed would change its value. For an int, 80
    // is returned, while 3000000000 and 80.0 both end at the throw.
    if (v.is_number_unsigned()) {
        if (const auto u = v.get<std::uint64_t>(); std::in_range<T>(u)) return static_cast<T>(u);
    } else if (v.is_number_integer()) {
        if (const auto i = v.get<std::int64_t>(); std::in_range<T>(i)) return static_cast<T>(i);
    }
    throw FrameError("A conversion worker's message holds a number out of range.");
}

}  // namespace

conversion::Settings decode_settings(const std::string& bytes) {
    const json j = parse_frame(bytes);
    conversion::Settings s;
    for (const auto& t : j.at("tables")) s.tables.emplace_back(t.at(0).get<std::string>(), t.at(1).get<std::string>());
    s.width = whole_number<int>(j.at("width"));
    s.output_mode = j.at("output_mode").get<std::string>();
    // The last two members of an entry are not sent, so they are left empty here.
    for (const auto& e : j.at("dictionary"))
        s.dictionary.push_back(
            {e.at(0).get<std::string>(), e.at(1).get<std::string>(), e.at(2).get<std::string>(), {}, {}});
    s.interface_language = j.at("interface_language").get<std::string>();
    // This key and the bullet may be absent and then take their defaults; the keys read with at()
    // are required, and a missing one throws.
    s.numbers_in_chinese = j.value("numbers_in_chinese", std::string(conversion::NUMBERS_ENGLISH));
    s.bullet = j.value("bullet", std::string(conversion::DEFAULT_BULLET));
    s.workers = 1;  // a worker converts in its own process
    s.source_as_typed = false;
    return s;
}

void prepare_tables(const conversion::Settings& settings) {
    // The interface language's table, where a piece starts: most of a book
    // goes there. Another language's waits for the piece that needs it.
    const std::string table =
        table_map::table_for_language(settings.tables, language_detection::base_of(settings.interface_language));
    // No name means there is no table to compile ahead for this language.
    if (table.empty()) return;
    // The call is made for the compiling it sets off; whether the table defines a space does not
    // matter, so the result is dropped.
    try {
        (void)translate::table_defines(table, U' ');
    } catch (const std::exception&) {}
}

Answer answer_of(const std::function<conversion::Result()>& convert) {
    Answer answer;
    try {
        answer.result = convert();
    } catch (const conversion::NoTableError& e) {
        // failed_step stays empty in this case, which is why encode_answer tests both members to
        // recognize a failure.
        answer.no_table = true;
        answer.error = e.what();
    } catch (const conversion::ConversionError& e) {
        answer.failed_step = e.step();
        answer.error = e.what();
        if (e.message()) answer.message = *e.message();
    }
    return answer;
}

std::string encode_answer(const Answer& a) {
    if (a.failed_step || a.no_table) {
        // A missing table is sent with the step "translation", so decode_answer sets failed_step
        // for it as well. The no_table flag is what tells the two failures apart on the receiving
        // side.
        json j{{"error", a.error},
               {"no_table", a.no_table},
               {"step", a.failed_step == conversion::Step::Ascii ? "ascii" : "translation"}};
        if (a.message) j["message"] = {{"format", a.message->format}, {"fields", a.message->fields}};
        return j.dump();
    }
    json undefined = json::array();
    // The code point is sent as a plain number, which decode_answer range-checks before casting it
    // back to char32_t.
    for (const auto& u : a.result.undefined) undefined.push_back({static_cast<std::uint32_t>(u.code_point), u.line});
    return json{{"braille", text::to_utf8(a.result.braille)},
                {"placed", text::to_utf8(a.result.placed_source)},
                {"undefined", undefined}}
        .dump();
}

Answer decode_answer(const std::string& bytes) {
    const json j = parse_frame(bytes);
    Answer a;
    // The presence of this key alone separates a failure from a result, so a result must never be
    // given a key of that name.
    if (j.contains("error")) {
        a.error = j.at("error").get<std::string>();
        a.no_table = j.at("no_table").get<bool>();
        // Any step name other than "ascii" is read as Translation.
        a.failed_step =
            j.at("step").get<std::string>() == "ascii" ? conversion::Step::Ascii : conversion::Step::Translation;
        if (j.contains("message"))
            a.message = Message{j.at("message").at("format").get<std::string>(),
                                j.at("message").at("fields").get<std::vector<std::pair<std::string, std::string>>>()};
        return a;
    }
    a.result.braille = text::to_u32(j.at("braille").get<std::string>());
    a.result.placed_source = text::to_u32(j.at("placed").get<std::string>());
    for (const auto& u : j.at("undefined"))
        a.result.undefined.push_back(
            {static_cast<char32_t>(whole_number<std::uint32_t>(u.at(0))), whole_number<int>(u.at(1))});
    return a;
}

}  // namespace kelvaro::worker_protocol
