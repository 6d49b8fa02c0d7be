#!/usr/bin/env bash
# Installs what the build needs on a Debian 12 machine (run as root, or with
# every package already present), then fetches the liblouis that ships
# beside the program.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")

# One list for every later step: add packages here, nowhere else.
PACKAGES=(
    build-essential cmake pkg-config ca-certificates debian-archive-keyring
    libicu-dev nlohmann-json3-dev libzip-dev libpugixml-dev libboost-dev libboost-filesystem-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    gettext clang-format clang-tidy clang libclang-rt-14-dev
    libwxgtk3.2-dev wx3.2-i18n libgtk-3-dev xvfb xauth dbus at-spi2-core python3-pyatspi python3-fonttools
)

missing=()
for p in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup: missing packages: ${missing[*]}" >&2
        echo "setup: run as root, or install them with apt-get first" >&2
        exit 1
    fi
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

"$here/fetch_liblouis.sh" "$top/third_party/liblouis"
