/*
 * Sets the process-wide DLL directory for the lifetime of an object.
 */
#include "platform/library_loading.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/executable_folder.h"
#endif

namespace kelvaro::platform {

#ifdef _WIN32
ScopedProgramLibraryPath::ScopedProgramLibraryPath() { SetDllDirectoryW(executable_folder().c_str()); }
// Null brings back the default search order, not an earlier setting, so these objects do not nest.
ScopedProgramLibraryPath::~ScopedProgramLibraryPath() { SetDllDirectoryW(nullptr); }
#else
ScopedProgramLibraryPath::ScopedProgramLibraryPath() = default;
ScopedProgramLibraryPath::~ScopedProgramLibraryPath() = default;
#endif

}  // namespace kelvaro::platform
