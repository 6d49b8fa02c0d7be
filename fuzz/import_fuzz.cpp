// Import of one received format, KELVARO_IMPORT_FORMAT (a key of the format
// table): any bytes give text or a message, never a crash, a hang or
// unbounded memory.
#include "fuzz/fuzz_support.h"
#include "received/received.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvaro;
    static const received::Format format = received::parse_format(KELVARO_IMPORT_FORMAT).value();
    fuzz::allow_reported_failures([&] { (void)received::read_bytes(fuzz::as_bytes(data, size), format); });
    return 0;
}
