// The document package loader and the start-up listing's summary reader:
// any file named .kvz loads or is refused with a message; neither crashes
// or takes unbounded memory.
#include "fuzz/fuzz_support.h"
#include "storage/document_workspace.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvaro;
    static const auto path = fuzz::scratch_folder() / "document.kvz";
    fuzz::write_file(path, fuzz::as_bytes(data, size));
    fuzz::allow_reported_failures([] { (void)document_workspace::load_document_package(path); });
    fuzz::allow_reported_failures([] { (void)document_workspace::read_document_summary(path); });
    return 0;
}
