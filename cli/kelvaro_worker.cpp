// kelvaro-worker: converts pieces of a long text for the program that
// started it, over its standard input and output (see worker_protocol.h).
// Its tables are compiled once, before it says it is ready.
#include <csignal>
#include <exception>
#include <iostream>

#include "base/unicode_text.h"
#include "platform/command_line.h"
#include "translation/conversion.h"
#include "translation/louis_gate.h"
#include "translation/worker_protocol.h"

using namespace kelvaro;

namespace {

int serve() {
    const auto settings_frame = worker_protocol::read_frame(std::cin);
    if (!settings_frame) return 0;
    const conversion::Settings settings = worker_protocol::decode_settings(*settings_frame);
    louis_gate::initialize();
    worker_protocol::prepare_tables(settings);
    worker_protocol::write_frame(std::cout, {});  // ready
    int status = std::cout ? 0 : 1;
    for (auto piece = status ? std::nullopt : worker_protocol::read_frame(std::cin); piece && !piece->empty();
         piece = worker_protocol::read_frame(std::cin)) {
        const worker_protocol::Answer answer =
            worker_protocol::answer_of([&] { return conversion::convert(text::to_u32(*piece), settings); });
        worker_protocol::write_frame(std::cout, worker_protocol::encode_answer(answer));
        if (!std::cout) {
            status = 1;
            break;
        }
    }
    louis_gate::terminate();
    return status;
}

}  // namespace

int main() {
    platform::use_binary_standard_streams();  // frames are bytes
#ifndef _WIN32
    std::signal(SIGPIPE, SIG_IGN);  // the program went away: stop at the next write
#endif
    // A broken frame or a failure outside a conversion: the program sees
    // the worker end without an answer and fails the job.
    try {
        return serve();
    } catch (const std::exception& e) {
        std::cerr << "kelvaro-worker: " << e.what() << '\n';
    }
    return 1;
}
