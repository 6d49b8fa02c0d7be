#!/usr/bin/env bash
# Installs what the build needs on a Debian 12 machine (run as root, or with
# every package already present), then fetches the liblouis that ships
# beside the program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
# shellcheck source=common.sh
. "$here/common.sh"

# One list for every later step: add packages here, nowhere else.
PACKAGES=(
    build-essential cmake pkg-config ca-certificates debian-archive-keyring autoconf automake libtool
    libicu-dev nlohmann-json3-dev libzip-dev libpugixml-dev libboost-dev libboost-filesystem-dev libxml2-dev
    libgumbo-dev libcmark-dev libpoppler-cpp-dev poppler-data
    libgtest-dev libgmock-dev libbenchmark-dev
    gettext clang-format clang-tidy clang libclang-rt-14-dev
    libwxgtk3.2-dev wx3.2-i18n libgtk-3-dev xvfb xauth x11-utils dbus at-spi2-core python3-pyatspi python3-fonttools
)

install_missing_packages "${PACKAGES[@]}"

"$here/fetch_liblouis.sh" "$top/third_party/liblouis"
