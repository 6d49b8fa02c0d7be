#!/usr/bin/env bash
# Obtains the liblouis release that ships beside the program.
#
# Debian 12's liblouis (3.24) lacks ja-rokutenkanji.utb, so the library, its
# headers and its tables are taken from Debian's unstable suite through a
# private apt configuration (the system's sources stay untouched) and
# extracted into $LOUIS_DIR. The mirror is the one this machine already uses.
#
# Usage: fetch_liblouis.sh DEST_DIR
set -euo pipefail
# shellcheck source=common.sh
. "$(cd "$(dirname "$0")" && pwd)/common.sh"

DEST=${1:?usage: fetch_liblouis.sh DEST_DIR}
mkdir -p "$DEST"
DEST=$(cd "$DEST" && pwd)
MIN_VERSION=3.34
REQUIRED_TABLES=(zh-tw.ctb en-ueb-g1.ctb ja-rokutenkanji.utb)
PACKAGES=(liblouis20 liblouis-dev liblouis-data)

die() { echo "fetch_liblouis: $*" >&2; exit 1; }

# Already fetched and complete: nothing to do.
check_tree() {
    local root=$1
    [ -f "$root/VERSION" ] || return 1
    for t in "${REQUIRED_TABLES[@]}"; do
        [ -f "$root/usr/share/liblouis/tables/$t" ] || return 1
    done
    ls "$root"/usr/lib/*/liblouis.so.* >/dev/null 2>&1 || return 1
    [ -f "$root/usr/include/liblouis/liblouis.h" ] || return 1
}

if check_tree "$DEST/root"; then
    exit 0
fi

# Downloads the .deb files of $PACKAGES into $1 from Debian unstable.
download_from_unstable() {
    local work=$1 uri
    uri=$(debian_mirror_uri)
    [ -n "$uri" ] || die "no Debian mirror found in /etc/apt/sources.list.d/ or /etc/apt/sources.list"
    mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/debs"
    local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    [ -f "$keyring" ] || die "missing $keyring (package debian-archive-keyring)"
    echo "deb [signed-by=$keyring] $uri unstable main" > "$work/sources.list"
    local opts=(
        -o "Dir::Etc::sourcelist=$work/sources.list"
        -o "Dir::Etc::sourceparts=-"
        -o "Dir::State::Lists=$work/lists"
        -o "Dir::Cache=$work/cache"
        -o "APT::Get::List-Cleanup=0"
        -o "Acquire::Languages=none"
        -o "APT::Sandbox::User=root"
    )
    echo "fetch_liblouis: reading the unstable package list from $uri"
    apt-get "${opts[@]}" -qq update || die "apt-get update of the private unstable list failed"
    (cd "$work/debs" && rm -f ./*.deb && apt-get "${opts[@]}" -qq download "${PACKAGES[@]}") \
        || die "could not download ${PACKAGES[*]} from unstable"
}

# Alternative source: build the same release from its source package. Not
# needed while the unstable binaries run on Debian 12; add it here if they stop.

WORK="$DEST/apt"
download_from_unstable "$WORK"

rm -rf "$DEST/root.new"
mkdir -p "$DEST/root.new"
for deb in "$WORK"/debs/*.deb; do
    dpkg-deb -x "$deb" "$DEST/root.new"
done

version=$(dpkg-deb -f "$(ls "$WORK"/debs/liblouis20_*.deb | head -n 1)" Version)
upstream=${version%%-*}
upstream=${upstream#*:}
if ! dpkg --compare-versions "$upstream" ge "$MIN_VERSION"; then
    die "liblouis $upstream is too old: at least $MIN_VERSION is needed"
fi
for t in "${REQUIRED_TABLES[@]}"; do
    [ -f "$DEST/root.new/usr/share/liblouis/tables/$t" ] || die "liblouis $upstream lacks the table $t"
done
echo "$upstream" > "$DEST/root.new/VERSION"
check_tree "$DEST/root.new" || die "the extracted liblouis $upstream is incomplete"
rm -rf "$DEST/root"
mv "$DEST/root.new" "$DEST/root"
echo "fetch_liblouis: liblouis $upstream ready in $DEST/root"
