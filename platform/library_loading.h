#pragma once

namespace kelvaro::platform {

// While alive, the program's own folder is searched first for shared
// libraries (Windows DLL search path). Elsewhere liblouis is found through
// the executable's RPATH ($ORIGIN) and this does nothing.
class ScopedProgramLibraryPath {
public:
    ScopedProgramLibraryPath();
    ~ScopedProgramLibraryPath();  // NOLINT(performance-trivially-destructible): restores the DLL path on Windows
    ScopedProgramLibraryPath(const ScopedProgramLibraryPath&) = delete;
    ScopedProgramLibraryPath& operator=(const ScopedProgramLibraryPath&) = delete;
};

}  // namespace kelvaro::platform
