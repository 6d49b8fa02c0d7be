// The CSV reader: any bytes parse, and what the writer makes of the records
// reads back as the same records.
#include <cstdlib>

#include "base/csv.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelvaro;
    const std::string_view bytes = fuzz::as_bytes(data, size);
    const auto records = csv::parse(bytes);
    const auto table = csv::parse_table(bytes);
    for (const auto& row : table.rows)
        for (int i = 0; i < static_cast<int>(table.header.size()); ++i) (void)table.cell(row, i);
    (void)csv::parse_first(csv::without_bom(bytes));

    // A record of one empty field is written as a blank line, which the
    // reader skips by design; every other record must come back unchanged.
    std::vector<csv::Record> kept;
    for (const auto& r : records)
        if (!(r.size() == 1 && r[0].empty())) kept.push_back(r);
    if (csv::parse(csv::format(kept)) != kept) std::abort();
    return 0;
}
