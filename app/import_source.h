#pragma once

namespace kelvaro {

// What Import reads: packages as they are, or the files transcribers
// receive (received/), in every format the readers know.
enum class ImportSource { Packages, ReceivedFiles };

}  // namespace kelvaro
