// Import of a received text file in any encoding: any bytes give text or a
// message, never a crash, a hang or unbounded memory.
#include "fuzz/fuzz_support.h"
#include "received/received.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvaro;
    fuzz::allow_reported_failures(
        [&] { (void)received::read_bytes(fuzz::as_bytes(data, size), received::Format::Text); });
    return 0;
}
