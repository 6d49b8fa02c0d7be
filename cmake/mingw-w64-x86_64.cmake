# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the -posix
# variants: std::thread and std::filesystem). The libraries come from
# scripts/windows_deps.sh, in KELVARO_WINDOWS_PREFIX.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KELVARO_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KELVARO_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELVARO_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KELVARO_MINGW}-windres)

if(NOT KELVARO_WINDOWS_PREFIX)
    set(KELVARO_WINDOWS_PREFIX $ENV{HOME}/.cache/kelvaro-windows/prefix)
endif()
set(KELVARO_WINDOWS_PREFIX ${KELVARO_WINDOWS_PREFIX} CACHE PATH "cross-built libraries")
set(CMAKE_FIND_ROOT_PATH ${KELVARO_WINDOWS_PREFIX} /usr/${KELVARO_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One self-contained program: no MinGW runtime DLLs to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# ctest runs the Windows test programs under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
