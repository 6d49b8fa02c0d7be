// What a worker process sends back, read as the program reads it: frames
// bounded by the limit given, answers and settings decoded or refused
// with a message, never a crash or unbounded memory.
#include <sstream>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_support.h"
#include "translation/worker_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvaro;
    std::istringstream in{std::string(fuzz::as_bytes(data, size))};
    try {
        // Whatever a frame claims, it is refused past this bound.
        while (auto frame = worker_protocol::read_frame(in, 1 << 20)) {
            fuzz::allow_reported_failures([&] { (void)worker_protocol::decode_answer(*frame); });
            fuzz::allow_reported_failures([&] { (void)worker_protocol::decode_settings(*frame); });
        }
    } catch (const worker_protocol::FrameError&) {
    } catch (const nlohmann::json::exception&) {}
    return 0;
}
