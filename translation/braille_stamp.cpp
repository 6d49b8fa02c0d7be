/*
 * Makes and checks the stamps that tell whether stored braille is current. A stamp is two digests
 * of equal length joined by a colon, and the matching functions first pass it through well_formed,
 * so the fixed offsets they cut at exist. The settings are digested through a JSON dump, so the
 * keys, their order and the form of the dump are part of each stamp already stored.
 */
#include "translation/braille_stamp.h"

#include <cstdint>
#include <cstdio>

#include <boost/crc.hpp>
#include <nlohmann/json.hpp>

namespace kelvaro::braille_stamp {

namespace {

// CRC-64/XZ: a change of the text or the settings changes the stamp but
// for one chance in 2^64.
using Crc64 = boost::crc_optimal<64, 0x42F0E1EBA9EA3693ULL, ~0ULL, ~0ULL, true, true>;
// Hex digits of a 64-bit checksum: 64 / 4.
constexpr std::size_t DIGEST_LENGTH = 16;

std::string digest(std::string_view bytes) {
    Crc64 crc;
    crc.process_bytes(bytes.data(), bytes.size());
    char hex[DIGEST_LENGTH + 1];
    // Padded with zeros, because the stamp relies on a fixed length: a checksum of 0x2a gives
    // fourteen zeros and then "2a".
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(crc.checksum()));
    return std::string(hex, DIGEST_LENGTH);
}

}  // namespace

std::string settings_fingerprint(const conversion::Settings& settings) {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    // The order of the applied entries counts too: swapping two of them changes the fingerprint.
    for (const auto& entry : settings.dictionary)
        if (entry.applied()) entries.push_back({entry.text, entry.braille, entry.entry_type});
    nlohmann::ordered_json tables = nlohmann::ordered_json::array();
    for (const auto& [language, table] : settings.tables) tables.push_back({language, table});
    // An ordered_json keeps its keys as inserted, so moving a key here would make stored stamps
    // out of date.
    nlohmann::ordered_json all = {{"tables", tables},
                                  {"width", settings.width},
                                  {"output", settings.output_mode},
                                  {"language", settings.interface_language},
                                  {"dictionary", entries},
                                  {"dictionary_error", settings.dictionary_error}};
    // Settings added later count only when changed, so that the braille
    // made before them stays current.
    if (settings.numbers_in_chinese == conversion::NUMBERS_TAIWAN) all["numbers"] = settings.numbers_in_chinese;
    if (settings.bullet != conversion::DEFAULT_BULLET) all["bullet"] = settings.bullet;
    // By default dump throws on invalid UTF-8; with `replace` a bad byte in a setting still gives
    // a fingerprint.
    return digest(all.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

std::string make(std::string_view text, std::string_view fingerprint) {
    return digest(text) + ":" + std::string(fingerprint);
}

bool matches(std::string_view stamp, std::string_view text, std::string_view fingerprint) {
    return well_formed(stamp) && stamp == make(text, fingerprint);
}

bool settings_match(std::string_view stamp, std::string_view fingerprint) {
    // The text's digest fills places 0 to 15 and the colon place 16, so this part starts at 17.
    return well_formed(stamp) && stamp.substr(DIGEST_LENGTH + 1) == fingerprint;
}

bool text_matches(std::string_view stamp, std::string_view text) {
    return well_formed(stamp) && stamp.substr(0, DIGEST_LENGTH) == digest(text);
}

bool well_formed(std::string_view stamp) {
    // 33 characters in all. The size is tested first, so that the index of the colon is in range.
    if (stamp.size() != 2 * DIGEST_LENGTH + 1 || stamp[DIGEST_LENGTH] != ':') return false;
    // Lower case only, as digest writes it: "2A" fails where "2a" passes.
    for (std::size_t i = 0; i < stamp.size(); ++i)
        if (i != DIGEST_LENGTH && !((stamp[i] >= '0' && stamp[i] <= '9') || (stamp[i] >= 'a' && stamp[i] <= 'f')))
            return false;
    return true;
}

}  // namespace kelvaro::braille_stamp
