/*
 * Exercises the framing and the JSON encoding of the worker protocol. Frames are written into a
 * string stream, either by encode_frame or by hand from an eight-byte length, and read back until
 * the stream gives no more. Answers and settings go through encode and decode and are compared
 * field by field, while hand-written JSON and lengths check what is refused with a FrameError. The
 * tests share only two helpers and no state, so they can run in any order.
 */
#include "translation/worker_protocol.h"

#include <sys/resource.h>

#include <sstream>

#include <gtest/gtest.h>

using namespace kelvaro;

namespace {

// Builds the header of a frame by hand, lowest byte first, so that a test can claim a length its
// payload does not have: 10 becomes the byte 0x0A and seven zero bytes.
std::string length_field(std::uint64_t n) {
    std::string field(8, '\0');
    for (auto& b : field) {
        b = static_cast<char>(n & 0xFF);
        n >>= 8;
    }
    return field;
}

// The peak is a high-water mark that never falls, so the difference of two calls shows only growth
// beyond the earlier peak. Linux reports it in kilobytes.
long peak_memory_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(WorkerProtocol, FramesReadBackAndBrokenOnesEnd) {
    // Three frames stand back to back; the last claims ten bytes and holds five. The empty one
    // must read as an empty string, which is distinct from the nullopt that marks the end.
    std::stringstream stream(worker_protocol::encode_frame("點字") + worker_protocol::encode_frame("") +
                             length_field(10) + "short");
    EXPECT_EQ(worker_protocol::read_frame(stream), "點字");
    EXPECT_EQ(worker_protocol::read_frame(stream), "");
    EXPECT_EQ(worker_protocol::read_frame(stream), std::nullopt) << "a frame cut short";
    EXPECT_EQ(worker_protocol::read_frame(stream), std::nullopt);
}

// A failure comes back with its step, its English text and, when it has
// one, the message the window translates.
TEST(WorkerProtocol, AFailureKeepsItsMessage) {
    worker_protocol::Answer failed;
    failed.failed_step = conversion::Step::Translation;
    failed.error = "The text has a passage of more than 5 characters.";
    failed.message = Message{"The text has a passage of more than {limit} characters.", {{"limit", "5"}}};
    const auto back = worker_protocol::decode_answer(worker_protocol::encode_answer(failed));
    EXPECT_EQ(back.failed_step, conversion::Step::Translation);
    EXPECT_EQ(back.error, failed.error);
    EXPECT_EQ(back.message, failed.message);
    // With no message set, the optional must come back empty, not as a Message with empty text.
    failed.message.reset();
    EXPECT_EQ(worker_protocol::decode_answer(worker_protocol::encode_answer(failed)).message, std::nullopt);
}

// Numbers a broken worker might send: a float past the range, a negative
// code point, a line beyond int. Each is refused, never cast.
TEST(WorkerProtocol, NumbersOutOfRangeAreRefused) {
    // Each entry of "undefined" is a code point and a line. 4294967296 is 2^32, which a plain cast
    // to a 32-bit int would turn into 0, and 65.5 is no whole number.
    const char* answers[] = {R"({"braille":"","placed":"","undefined":[[65, 1e40]]})",
                             R"({"braille":"","placed":"","undefined":[[-1, 1]]})",
                             R"({"braille":"","placed":"","undefined":[[65, 4294967296]]})",
                             R"({"braille":"","placed":"","undefined":[[65.5, 1]]})"};
    for (const char* a : answers)
        EXPECT_THROW((void)worker_protocol::decode_answer(a), worker_protocol::FrameError) << a;
    EXPECT_THROW((void)worker_protocol::decode_settings(
                     R"({"tables":[],"width":1e40,"output_mode":"","dictionary":[],"interface_language":"en"})"),
                 worker_protocol::FrameError);
    // The same shape with good numbers is accepted, so the refusals above come from the numbers
    // and not from the form of the answer.
    EXPECT_EQ(worker_protocol::decode_answer(R"({"braille":"","placed":"","undefined":[[65, 3]]})")
                  .result.undefined.at(0)
                  .line,
              3);
}

TEST(WorkerProtocol, ALengthBeyondTheLimitIsRefusedBeforeAnyMemoryIsTaken) {
    // The limit is 2^32 bytes. The cases are the smallest length past it and the largest that
    // eight bytes can hold.
    struct Case {
        std::uint64_t claimed;
        std::string message;
    } cases[] = {
        {worker_protocol::MAX_FRAME_BYTES + 1,
         "A frame of 4294967297 bytes is larger than the limit of 4294967296 bytes."},
        {~std::uint64_t{0}, "A frame of 18446744073709551615 bytes is larger than the limit of 4294967296 bytes."},
    };
    for (const auto& c : cases) {
        std::stringstream stream(length_field(c.claimed) + "a few bytes");
        try {
            (void)worker_protocol::read_frame(stream);
            // ADD_FAILURE lets the loop go on to the next case, where FAIL would leave the test.
            ADD_FAILURE() << c.claimed << ": no failure";
        } catch (const worker_protocol::FrameError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    // Within the limit, a length that the stream does not hold costs only
    // what came: here a gigabyte is claimed and eleven bytes follow.
    std::stringstream lying(length_field(std::uint64_t{1} << 30) + "a few bytes");
    // Measured once the stream exists, so that building it does not count towards the growth.
    const long before = peak_memory_kb();
    EXPECT_EQ(worker_protocol::read_frame(lying), std::nullopt);
    // The bound is 64 MiB, far below the claimed 1 GiB, so filling a buffer of the claimed size
    // would normally exceed it.
    EXPECT_LT(peak_memory_kb() - before, 64 * 1024);
}

}  // namespace

namespace {

// A worker converts with the settings of the window: each one reaches it.
TEST(WorkerProtocol, SettingsReachTheWorker) {
    conversion::Settings s;
    s.tables = {{"default", "zh-tw.ctb"}, {"en", ""}};
    s.width = 33;
    s.output_mode = conversion::OUTPUT_ASCII;
    s.interface_language = "en";
    s.numbers_in_chinese = conversion::NUMBERS_TAIWAN;
    s.bullet = "\u2814\u2814";
    const conversion::Settings got = worker_protocol::decode_settings(worker_protocol::encode_settings(s));
    EXPECT_EQ(got.tables, s.tables);
    EXPECT_EQ(got.width, s.width);
    EXPECT_EQ(got.output_mode, s.output_mode);
    EXPECT_EQ(got.interface_language, s.interface_language);
    EXPECT_EQ(got.numbers_in_chinese, s.numbers_in_chinese);
    EXPECT_EQ(got.bullet, s.bullet);
}

}  // namespace
