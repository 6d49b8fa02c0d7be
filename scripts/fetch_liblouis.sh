#!/usr/bin/env bash
# Obtains the liblouis release that ships beside the program, with our patches.
#
# Debian 12's liblouis (3.24) lacks ja-rokutenkanji.utb, so the release comes
# from Debian's unstable suite through a private apt configuration (the
# system's sources stay untouched; the mirror is the one this machine already
# uses):
#   $DEST/reference  Debian's binary packages as they are (library, headers,
#                    tables): the unpatched liblouis the differential test
#                    compares with;
#   $DEST/root       the same tree with the library rebuilt from Debian's
#                    source package of that release plus patches/liblouis/
#                    (applied in the order of its series file). The build
#                    uses this one.
# The library is rebuilt only when the release, the patches or the build
# flags change (root/BUILD_ID). A failure to fetch or build anything is fatal:
# the program never falls back to an unpatched library silently.
#
# Usage: fetch_liblouis.sh DEST_DIR
set -euo pipefail
# shellcheck source=common.sh
. "$(cd "$(dirname "$0")" && pwd)/common.sh"

DEST=${1:?usage: fetch_liblouis.sh DEST_DIR}
mkdir -p "$DEST"
DEST=$(cd "$DEST" && pwd)
TOP=$(cd "$(dirname "$0")/.." && pwd)
PATCH_DIR=$TOP/patches/liblouis
MIN_VERSION=3.34
REQUIRED_TABLES=(zh-tw.ctb en-ueb-g1.ctb ja-rokutenkanji.utb)
PACKAGES=(liblouis20 liblouis-dev liblouis-data)
# Only the library is built; the tables and headers are Debian's.
CONFIGURE_FLAGS=(--enable-ucs4 --without-yaml --disable-static)
JOBS=$(nproc)

die() { echo "fetch_liblouis: $*" >&2; exit 1; }

# A tree with the library, its header and the tables the program needs.
check_tree() {
    local root=$1
    [ -f "$root/VERSION" ] || return 1
    for t in "${REQUIRED_TABLES[@]}"; do
        [ -f "$root/usr/share/liblouis/tables/$t" ] || return 1
    done
    ls "$root"/usr/lib/*/liblouis.so.*.* >/dev/null 2>&1 || return 1
    [ -f "$root/usr/include/liblouis/liblouis.h" ] || return 1
}

# What the patched library is made of: the release, the patches, the flags.
build_id() {
    local release=$1
    {
        echo "$release"
        echo "${CONFIGURE_FLAGS[*]}"
        cat "$PATCH_DIR/series"
        while read -r p; do [ -n "$p" ] && cat "$PATCH_DIR/$p"; done < "$PATCH_DIR/series"
    } | sha256sum | cut -d' ' -f1
}

[ -f "$PATCH_DIR/series" ] || die "missing $PATCH_DIR/series"

if check_tree "$DEST/reference" && check_tree "$DEST/root" && [ -f "$DEST/root/BUILD_ID" ] &&
    [ "$(cat "$DEST/root/BUILD_ID")" = "$(build_id "$(cat "$DEST/reference/DEBIAN_VERSION" 2>/dev/null)")" ]; then
    exit 0
fi

WORK="$DEST/apt"
apt_opts=(
    -o "Dir::Etc::sourcelist=$WORK/sources.list"
    -o "Dir::Etc::sourceparts=-"
    -o "Dir::State::Lists=$WORK/lists"
    -o "Dir::Cache=$WORK/cache"
    -o "APT::Get::List-Cleanup=0"
    -o "Acquire::Languages=none"
    -o "APT::Sandbox::User=root"
)

# Reads unstable's package and source lists into the private apt state.
read_unstable_lists() {
    local uri keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    uri=$(debian_mirror_uri)
    [ -n "$uri" ] || die "no Debian mirror found in /etc/apt/sources.list.d/ or /etc/apt/sources.list"
    [ -f "$keyring" ] || die "missing $keyring (package debian-archive-keyring)"
    mkdir -p "$WORK/lists/partial" "$WORK/cache/archives/partial" "$WORK/debs" "$WORK/source"
    {
        echo "deb [signed-by=$keyring] $uri unstable main"
        echo "deb-src [signed-by=$keyring] $uri unstable main"
    } > "$WORK/sources.list"
    echo "fetch_liblouis: reading the unstable package lists from $uri"
    apt-get "${apt_opts[@]}" -qq update || die "apt-get update of the private unstable list failed"
}

# Unpacks Debian's binary packages into $DEST/reference.
fetch_reference() {
    (cd "$WORK/debs" && rm -f ./*.deb && apt-get "${apt_opts[@]}" -qq download "${PACKAGES[@]}") \
        || die "could not download ${PACKAGES[*]} from unstable"
    rm -rf "$DEST/reference.new"
    mkdir -p "$DEST/reference.new"
    for deb in "$WORK"/debs/*.deb; do
        dpkg-deb -x "$deb" "$DEST/reference.new"
    done
    local version upstream
    version=$(dpkg-deb -f "$(ls "$WORK"/debs/liblouis20_*.deb | head -n 1)" Version)
    upstream=${version%%-*}
    upstream=${upstream#*:}
    if ! dpkg --compare-versions "$upstream" ge "$MIN_VERSION"; then
        die "liblouis $upstream is too old: at least $MIN_VERSION is needed"
    fi
    for t in "${REQUIRED_TABLES[@]}"; do
        [ -f "$DEST/reference.new/usr/share/liblouis/tables/$t" ] || die "liblouis $upstream lacks the table $t"
    done
    echo "$upstream" > "$DEST/reference.new/VERSION"
    echo "$version" > "$DEST/reference.new/DEBIAN_VERSION"
    check_tree "$DEST/reference.new" || die "the extracted liblouis $upstream is incomplete"
    rm -rf "$DEST/reference"
    mv "$DEST/reference.new" "$DEST/reference"
}

# Unpacks the source package of Debian version $1 into $2, with Debian's own
# patches when the mirror still has the .dsc; otherwise the upstream tarball
# (the mirror may keep only that once the Debian revision moved on), checked
# against the hash of the signed source list.
fetch_source() {
    local version=$1 dir=$2 dl=$WORK/source
    rm -rf "$dir" "$dl"
    mkdir -p "$dl"
    if (cd "$dl" && apt-get "${apt_opts[@]}" -qq source --download-only "liblouis=$version") >/dev/null 2>&1 &&
        ls "$dl"/*.dsc >/dev/null 2>&1; then
        dpkg-source --no-check -x "$dl"/*.dsc "$dir" >/dev/null || die "could not unpack the source of liblouis $version"
    else
        local line uri hash
        line=$(apt-get "${apt_opts[@]}" -qq --print-uris source "liblouis=$version" 2>/dev/null \
            | awk '{ gsub("\x27", "", $1) } $1 ~ /\.orig\.tar\./ { print $1, $4; exit }')
        uri=${line%% *}
        hash=${line#* }
        [ -n "$uri" ] && [ -n "$hash" ] || die "could not find the source of liblouis $version in unstable"
        /usr/lib/apt/apt-helper -o APT::Sandbox::User=root -qq download-file "$uri" "$dl/${uri##*/}" "$hash" \
            || die "could not download $uri"
        mkdir -p "$dir"
        tar -xf "$dl/${uri##*/}" -C "$dir" --strip-components=1 || die "could not unpack ${uri##*/}"
    fi
    rm -rf "$dl"
}

# Applies our patches to the source tree $1.
apply_patches() {
    local src=$1 p
    while read -r p; do
        [ -n "$p" ] || continue
        patch -d "$src" -p1 --forward --no-backup-if-mismatch -s < "$PATCH_DIR/$p" \
            || die "the patch $p does not apply to liblouis $(cat "$DEST/reference/VERSION")"
    done < "$PATCH_DIR/series"
}

# Builds the library from the patched source $1 and puts it into a copy of
# the reference tree: $DEST/root.
build_patched() {
    local src=$1 build=$DEST/build id=$2
    rm -rf "$build"
    mkdir -p "$build"
    echo "fetch_liblouis: building liblouis $(cat "$DEST/reference/VERSION") with ${CONFIGURE_FLAGS[*]} and patches/liblouis"
    # The upstream tarball comes without a generated configure, and the patches may touch configure.ac.
    (cd "$src" && ./autogen.sh >"$build/autogen.log" 2>&1) || die "autoreconf of liblouis failed (see $build/autogen.log)"
    (
        cd "$build"
        "$src/configure" "${CONFIGURE_FLAGS[@]}" >configure.log 2>&1 || die "configure of liblouis failed (see $build/configure.log)"
        make -C gnulib -j "$JOBS" >make.log 2>&1 || die "building liblouis's gnulib failed (see $build/make.log)"
        make -C liblouis -j "$JOBS" liblouis.la >>make.log 2>&1 || die "building liblouis failed (see $build/make.log)"
    )
    local built reference_lib libdir
    built=$(ls "$build"/liblouis/.libs/liblouis.so.*.* 2>/dev/null | head -n 1 || true)
    reference_lib=$(ls "$DEST"/reference/usr/lib/*/liblouis.so.*.* | head -n 1)
    [ -f "$built" ] || die "the build made no liblouis.so"
    [ "$(basename "$built")" = "$(basename "$reference_lib")" ] \
        || die "the build made $(basename "$built"), Debian ships $(basename "$reference_lib")"
    libdir=$(dirname "$reference_lib")
    rm -rf "$DEST/root.new"
    cp -a "$DEST/reference" "$DEST/root.new"
    libdir=$DEST/root.new${libdir#"$DEST"/reference}
    # Debian's static library and header are the unpatched release's: the
    # static one goes, the header is replaced by the one this build made.
    rm -f "$libdir"/liblouis.a
    install -m 0644 "$built" "$libdir/$(basename "$built")"
    install -m 0644 "$build/liblouis/liblouis.h" "$DEST/root.new/usr/include/liblouis/liblouis.h"
    sed -n 's/^#define PACKAGE_VERSION "\(.*\)"$/\1/p' "$build/liblouis/config.h" > "$DEST/root.new/VERSION"
    grep -q '[^[:space:]]' "$DEST/root.new/VERSION" || die "no version in the built liblouis's config.h"
    echo "$id" > "$DEST/root.new/BUILD_ID"
    check_tree "$DEST/root.new" || die "the patched liblouis tree is incomplete"
    rm -rf "$DEST/root"
    mv "$DEST/root.new" "$DEST/root"
    rm -rf "$build"
}

for tool in apt-get dpkg-deb patch autoreconf libtoolize make cc; do
    command -v "$tool" >/dev/null || die "missing $tool (scripts/setup.sh installs it)"
done

read_unstable_lists
if ! check_tree "$DEST/reference" || [ ! -f "$DEST/reference/DEBIAN_VERSION" ]; then
    fetch_reference
fi
debian_version=$(cat "$DEST/reference/DEBIAN_VERSION")
SRC=$DEST/src
fetch_source "$debian_version" "$SRC"
apply_patches "$SRC"
build_patched "$SRC" "$(build_id "$debian_version")"
echo "fetch_liblouis: liblouis $(cat "$DEST/root/VERSION") ready in $DEST/root (unpatched: $DEST/reference)"
