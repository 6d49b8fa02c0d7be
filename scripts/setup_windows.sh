#!/usr/bin/env bash
# Installs what the Windows build needs on a Debian 12 machine: the
# MinGW-w64 cross compilers, the tools that build liblouis from its upstream
# tarball, Wine to run the result, NSIS for the installer and a CJK font
# for Wine's screenshots.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$here/common.sh"

install_missing_packages \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 \
    dpkg-dev autoconf automake libtool make cmake \
    wine wine64 nsis xvfb xauth xdotool imagemagick fonts-arphic-uming
