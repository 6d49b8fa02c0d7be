#!/usr/bin/env bash
# Cross-builds the libraries of the Windows program (x86_64, MinGW-w64,
# static) from Debian's source packages into a cache outside the clone.
# A library is rebuilt only when its stamp (version and flags) is missing,
# so a second run takes seconds.
#
# Usage: windows_deps.sh [CACHE_DIR]
#   CACHE_DIR defaults to $KELVARO_WINDOWS_CACHE or ~/.cache/kelvaro-windows.
# Prints nothing on success but what it builds; the prefix is CACHE_DIR/prefix.
set -euo pipefail
# shellcheck source=common.sh
. "$(cd "$(dirname "$0")" && pwd)/common.sh"

CACHE=${1:-${KELVARO_WINDOWS_CACHE:-$HOME/.cache/kelvaro-windows}}
mkdir -p "$CACHE"
CACHE=$(cd "$CACHE" && pwd)
PREFIX=$CACHE/prefix
SRC=$CACHE/src
STAMPS=$CACHE/stamps
HOST=x86_64-w64-mingw32
JOBS=$(nproc)
export CC=$HOST-gcc-posix CXX=$HOST-g++-posix AR=$HOST-ar RANLIB=$HOST-ranlib

# Debian source versions: Debian 12 for all but liblouis, whose 3.39 comes
# from unstable (Debian 12's 3.24 lacks ja-rokutenkanji.utb).
declare -A VERSION=(
    [zlib]=1:1.2.13.dfsg-1
    [libzip]=1.7.3-1
    [liblouis]=3.39.0-1
    [icu]=72.1-3+deb12u1
    [wxwidgets3.2]=3.2.2+dfsg-2
    [pugixml]=1.13-0.2
    [boost1.74]=1.74.0+ds1-21
    [cmark]=0.30.2-6
    [litehtml]=0.9-1
    [freetype]=2.12.1+dfsg-5+deb12u4
    [poppler]=22.12.0-2+deb12u3
    [poppler-data]=0.4.12-1
)

die() { echo "windows_deps: $*" >&2; exit 1; }
log() { echo "windows_deps: $*"; }

for tool in "$CC" "$CXX" cmake make apt-get dpkg-source autoreconf libtoolize patch sha256sum; do
    command -v "$tool" >/dev/null || die "missing $tool (see scripts/setup_windows.sh)"
done
# ICU installs its data library into bin/ on Windows.
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$PREFIX/bin" "$SRC" "$STAMPS"

APT_READY=0
APT=$CACHE/apt
apt_opts=(
    -o "Dir::Etc::sourcelist=$APT/sources.list"
    -o "Dir::Etc::sourceparts=-"
    -o "Dir::State::Lists=$APT/lists"
    -o "Dir::Cache=$APT/cache"
    -o "APT::Get::List-Cleanup=0"
    -o "Acquire::Languages=none"
    -o "APT::Sandbox::User=root"
)
apt_ready() {
    [ "$APT_READY" = 1 ] && return
    local uri security keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    uri=$(debian_mirror_uri)
    security=$(debian_mirror_uri debian-security)
    [ -n "$uri" ] || die "no Debian mirror found in the apt sources"
    mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial"
    {
        echo "deb-src [signed-by=$keyring] $uri bookworm main"
        echo "deb-src [signed-by=$keyring] $uri unstable main"
        # Security updates (poppler reads files from outside).
        [ -z "$security" ] || echo "deb-src [signed-by=$keyring] $security bookworm-security main"
    } > "$APT/sources.list"
    apt-get "${apt_opts[@]}" -qq update || die "apt-get update of the private source list failed"
    APT_READY=1
}

# Unpacks Debian's source package $1 (at VERSION[$1]) into $SRC/$1 and
# prints that folder, with Debian's patches where the mirror still has them.
source_tree() {
    local pkg=$1 version=${VERSION[$1]} dir=$SRC/$1
    if [ ! -f "$dir/.unpacked-$version" ]; then
        apt_ready
        rm -rf "$dir" "$SRC/dl-$pkg"
        mkdir -p "$SRC/dl-$pkg"
        if (cd "$SRC/dl-$pkg" && apt-get "${apt_opts[@]}" -qq source --download-only "$pkg=$version") >&2; then
            dpkg-source --no-check -x "$SRC"/dl-"$pkg"/*.dsc "$dir" >/dev/null || die "could not unpack $pkg"
        else
            # The mirror may keep only the upstream tarball of an unstable
            # version whose Debian revision moved on; that is enough.
            # Checked against the hash in Debian's signed source index.
            local uri hash
            read -r uri hash < <(apt-get "${apt_opts[@]}" -qq --print-uris source "$pkg=$version" 2>/dev/null \
                | awk '{ gsub("\x27", "", $1) } $1 ~ /\.orig\.tar\./ { print $1, $4; exit }') || true
            [ -n "$uri" ] || die "could not find the source of $pkg $version"
            [[ "$hash" == SHA256:* ]] || die "no SHA256 for $uri in Debian's source index"
            /usr/lib/apt/apt-helper -qq download-file "$uri" "$SRC/dl-$pkg/${uri##*/}" "$hash" >&2 \
                || die "could not download $uri, or it is not the file Debian's index names"
            mkdir -p "$dir"
            tar -xf "$SRC/dl-$pkg/${uri##*/}" -C "$dir" --strip-components=1 || die "could not unpack $pkg"
        fi
        rm -rf "$SRC/dl-$pkg"
        touch "$dir/.unpacked-$version"
    fi
    echo "$dir"
}

# stamp NAME FLAGS: true when NAME was built with exactly these flags.
built() { [ -f "$STAMPS/$1" ] && [ "$(cat "$STAMPS/$1")" = "$2" ]; }
mark() { echo "$2" > "$STAMPS/$1"; }
# step NAME FLAGS FUNCTION [NOTE]: FUNCTION builds NAME, unless it was built
# with these flags already.
step() {
    built "$1" "$2" && return
    log "$1 ${4:-}"
    "$3"
    mark "$1" "$2"
}

cmake_cross=(
    -DCMAKE_SYSTEM_NAME=Windows
    -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX"
    -DCMAKE_RC_COMPILER="$HOST-windres"
    -DCMAKE_FIND_ROOT_PATH="$PREFIX"
    -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER
    -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
    -DCMAKE_INSTALL_PREFIX="$PREFIX"
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
)

# Configures, builds and installs a CMake project into the prefix.
cmake_project() {
    local name=$1 src=$2
    shift 2
    rm -rf "$CACHE/build/$name"
    cmake -S "$src" -B "$CACHE/build/$name" "${cmake_cross[@]}" "$@" >/dev/null
    cmake --build "$CACHE/build/$name" -j "$JOBS" >/dev/null
    cmake --install "$CACHE/build/$name" >/dev/null
}

build_zlib() {
    local src; src=$(source_tree zlib)
    rm -rf "$CACHE/build/zlib"
    cmake -S "$src" -B "$CACHE/build/zlib" "${cmake_cross[@]}" >/dev/null
    cmake --build "$CACHE/build/zlib" --target zlibstatic -j "$JOBS" >/dev/null
    cp "$src/zlib.h" "$CACHE/build/zlib/zconf.h" "$PREFIX/include/"
    cp "$CACHE/build/zlib/libzlibstatic.a" "$PREFIX/lib/libz.a"
}

build_libzip() {
    local src; src=$(source_tree libzip)
    cmake_project libzip "$src" -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
        -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF \
        -DENABLE_MBEDTLS=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
}

# Our liblouis patches (patches/liblouis, in the order of its series file),
# the same as on Linux (scripts/fetch_liblouis.sh).
LOUIS_PATCHES=$(cd "$(dirname "$0")/.." && pwd)/patches/liblouis
louis_patches_id() {
    { cat "$LOUIS_PATCHES/series"; while read -r p; do [ -n "$p" ] && cat "$LOUIS_PATCHES/$p"; done < "$LOUIS_PATCHES/series"; } \
        | sha256sum | cut -c1-16
}

build_liblouis() {
    local pristine; pristine=$(source_tree liblouis)
    # Patched in a copy: the unpacked source stays as Debian has it.
    local src=$CACHE/build/liblouis-src p
    rm -rf "$src" "$CACHE/build/liblouis"
    cp -a "$pristine" "$src"
    while read -r p; do
        [ -n "$p" ] || continue
        patch -d "$src" -p1 --forward --no-backup-if-mismatch -s < "$LOUIS_PATCHES/$p" \
            || die "the patch $p does not apply to liblouis ${VERSION[liblouis]}"
    done < "$LOUIS_PATCHES/series"
    mkdir -p "$CACHE/build/liblouis"
    # The upstream tarball comes without a generated configure, and the patches may touch configure.ac.
    (cd "$src" && ./autogen.sh >/dev/null 2>&1) || die "autoreconf of liblouis failed"
    (
        cd "$CACHE/build/liblouis"
        "$src/configure" --host=$HOST --prefix="$PREFIX" --enable-ucs4 --without-yaml \
            --disable-shared --enable-static >/dev/null
        make -C gnulib -j "$JOBS" >/dev/null
        make -C liblouis -j "$JOBS" liblouis.la >/dev/null
        cp liblouis/.libs/liblouis.a "$PREFIX/lib/"
        mkdir -p "$PREFIX/include/liblouis"
        cp "$src/liblouis/liblouis.h" liblouis/liblouis.h "$PREFIX/include/liblouis/" 2>/dev/null || true
    )
    [ -f "$PREFIX/include/liblouis/liblouis.h" ] || die "liblouis.h was not made"
    rm -rf "$PREFIX/share/liblouis"
    mkdir -p "$PREFIX/share/liblouis"
    cp -r "$src/tables" "$PREFIX/share/liblouis/tables"
    rm -rf "$src" "$CACHE/build/liblouis"
}

build_icu() {
    local src; src=$(source_tree icu)
    rm -rf "$CACHE/build/icu-native" "$CACHE/build/icu"
    mkdir -p "$CACHE/build/icu-native" "$CACHE/build/icu"
    # The data is built by tools that run here, from a native build.
    (
        cd "$CACHE/build/icu-native"
        CC=gcc CXX=g++ AR=ar RANLIB=ranlib "$src/source/configure" --disable-tests --disable-samples >/dev/null
        make -j "$JOBS" >/dev/null
    )
    (
        cd "$CACHE/build/icu"
        "$src/source/configure" --host=$HOST --prefix="$PREFIX" --with-cross-build="$CACHE/build/icu-native" \
            --enable-static --disable-shared --disable-tests --disable-samples --disable-extras \
            --disable-tools --with-data-packaging=static CPPFLAGS=-DU_STATIC_IMPLEMENTATION >/dev/null
        make -j "$JOBS" >/dev/null
        make install >/dev/null
    )
    # The installed data library is a stub; the real one stays in the build.
    cp "$CACHE/build/icu/lib/sicudt.a" "$PREFIX/lib/libsicudt.a"
    rm -f "$PREFIX/bin/sicudt.a"
    rm -rf "$CACHE/build/icu-native" "$CACHE/build/icu"  # about 500 MB
}

build_wx() {
    local src; src=$(source_tree wxwidgets3.2)
    rm -rf "$CACHE/build/wx"
    mkdir -p "$CACHE/build/wx"
    (
        cd "$CACHE/build/wx"
        CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib" "$src/configure" --host=$HOST --prefix="$PREFIX" \
            --disable-shared --with-msw --enable-accessibility --enable-unicode \
            --with-zlib=sys --without-libpng --without-libjpeg --without-libtiff --without-expat \
            --without-regex --without-liblzma --without-opengl --disable-svg --disable-webview \
            --disable-mediactrl --disable-xrc --disable-html --disable-richtext --disable-stc \
            --disable-propgrid --disable-ribbon --disable-aui --disable-sound --disable-joystick \
            --disable-tests >/dev/null
        make -j "$JOBS" >/dev/null
        make install >/dev/null
    )
    rm -rf "$CACHE/build/wx"
}

build_pugixml() {
    local src; src=$(source_tree pugixml)
    cmake_project pugixml "$src" -DPUGIXML_BUILD_TESTS=OFF
}

# Boost.Process is headers only; it needs Boost.Filesystem, compiled here
# from its few sources. Debian's source tarball keeps each library's headers
# in its own folder, so the headers are the host's of the same release
# (libboost-dev; headers are the same for every platform).
build_boost() {
    local version=${VERSION[boost1.74]} work=$SRC/dl-boost
    local host_version; host_version=$(dpkg-query -W -f='${Version}' libboost1.74-dev 2>/dev/null || true)
    [ "$host_version" = "$version" ] || die "libboost1.74-dev $version is needed for the Boost headers (found '$host_version')"
    apt_ready
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get "${apt_opts[@]}" -qq source --download-only "boost1.74=$version") >&2 \
        || die "could not download the source of boost1.74"
    local orig; orig=$(ls "$work"/boost1.74_*.orig.tar.* | head -n 1)
    tar -xf "$orig" -C "$work" --wildcards '*/libs/filesystem/src/*'
    local fs_src; fs_src=$(find "$work" -type d -path '*/libs/filesystem/src' | head -n 1)
    [ -n "$fs_src" ] || die "no Boost.Filesystem sources in $orig"
    rm -rf "$PREFIX/include/boost"
    cp -r /usr/include/boost "$PREFIX/include/boost"
    rm -rf "$CACHE/build/boost" && mkdir -p "$CACHE/build/boost"
    for f in "$fs_src"/*.cpp; do
        "$CXX" -std=c++17 -O2 -DBOOST_FILESYSTEM_STATIC_LINK=1 -DBOOST_ALL_NO_LIB -I"$PREFIX/include" \
            -c "$f" -o "$CACHE/build/boost/$(basename "$f" .cpp).o"
    done
    rm -f "$PREFIX/lib/libboost_filesystem.a"
    $AR rcs "$PREFIX/lib/libboost_filesystem.a" "$CACHE/build/boost"/*.o
    rm -rf "$work"
}

# cmark (Markdown), the static library only.
build_cmark() {
    local src; src=$(source_tree cmark)
    cmake_project cmark "$src" -DCMARK_TESTS=OFF -DCMARK_SHARED=OFF -DCMARK_STATIC=ON
    [ -f "$PREFIX/lib/libcmark.a" ] || die "cmark did not install libcmark.a"
}

# gumbo (web pages, EPUB). The mirror keeps no source of Debian's
# gumbo-parser, so it comes from Debian's litehtml, which carries a copy of
# gumbo in src/gumbo, its own CMake project: the API of Debian 12's libgumbo
# 0.10.1, and the same text from every web page, EPUB and Markdown file of our
# fuzz corpus. Its headers go to include/gumbo/ (gumbo.h includes
# "gumbo/tag_enum.h").
build_gumbo() {
    local src; src=$(source_tree litehtml)
    [ -f "$src/src/gumbo/include/gumbo.h" ] || die "litehtml ${VERSION[litehtml]} carries no gumbo"
    cmake_project gumbo "$src/src/gumbo"
    [ -f "$PREFIX/lib/libgumbo.a" ] || die "gumbo did not install libgumbo.a"
    rm -rf "$PREFIX/include/gumbo"
    mkdir -p "$PREFIX/include/gumbo"
    cp "$src/src/gumbo/include/gumbo.h" "$PREFIX/include/gumbo/"
    cp -r "$src/src/gumbo/include/gumbo" "$PREFIX/include/gumbo/gumbo"
}

# FreeType, which poppler needs to lay out a page's text.
build_freetype() {
    local src; src=$(source_tree freetype)
    # Our zlib, not FreeType's copy of it, whose symbols would clash with it.
    cmake_project freetype "$src" -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$PREFIX/include" \
        -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    [ -f "$PREFIX/lib/libfreetype.a" ] || die "freetype did not install libfreetype.a"
}

# Our patches to poppler (patches/poppler): Windows has no iconv, which
# poppler's C++ interface uses to give a page's text as UTF-8.
POPPLER_PATCHES=$(cd "$(dirname "$0")/.." && pwd)/patches/poppler
poppler_patches_id() { cat "$POPPLER_PATCHES"/*.patch | sha256sum | cut -c1-16; }

# poppler's core and C++ interface, static, for PDF text: no rendering
# back ends, image decoders, colour management or signatures.
build_poppler() {
    local pristine; pristine=$(source_tree poppler)
    local src=$CACHE/build/poppler-src p
    rm -rf "$src"
    cp -a "$pristine" "$src"
    for p in "$POPPLER_PATCHES"/*.patch; do
        patch -d "$src" -p1 --forward --no-backup-if-mismatch -s < "$p" \
            || die "the patch $(basename "$p") does not apply to poppler ${VERSION[poppler]}"
    done
    # Only the prefix's libraries: none of this machine's .pc files.
    PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" PKG_CONFIG_PATH="" cmake_project poppler "$src" \
        -DENABLE_UTILS=OFF -DENABLE_CPP=ON -DENABLE_GLIB=OFF -DENABLE_GOBJECT_INTROSPECTION=OFF \
        -DENABLE_QT5=OFF -DENABLE_QT6=OFF -DENABLE_BOOST=OFF -DENABLE_LIBCURL=OFF -DENABLE_NSS3=OFF \
        -DENABLE_LIBOPENJPEG=none -DENABLE_DCTDECODER=none -DENABLE_CMS=none \
        -DENABLE_ZLIB=OFF -DWITH_Cairo=OFF -DWITH_JPEG=OFF -DWITH_PNG=OFF -DWITH_TIFF=OFF -DWITH_NSS3=OFF \
        -DBUILD_GTK_TESTS=OFF -DBUILD_QT5_TESTS=OFF -DBUILD_QT6_TESTS=OFF -DBUILD_CPP_TESTS=OFF \
        -DBUILD_MANUAL_TESTS=OFF -DRUN_GPERF_IF_PRESENT=OFF -DFONT_CONFIGURATION=win32
    [ -f "$PREFIX/lib/libpoppler-cpp.a" ] || die "poppler did not install libpoppler-cpp.a"
    rm -rf "$src" "$CACHE/build/poppler"
}

# poppler's maps from the Chinese, Japanese and Korean character
# collections to Unicode, for PDFs that name a standard font (data only).
build_poppler_data() {
    local src; src=$(source_tree poppler-data)
    rm -rf "$PREFIX/share/poppler"
    make -C "$src" install prefix="$PREFIX" >/dev/null
    [ -d "$PREFIX/share/poppler/cMap" ] || die "poppler-data did not install its maps"
}

# Headers only: copied, so that the cross build never sees the host's /usr/include.
copy_headers() {
    [ -f /usr/include/nlohmann/json.hpp ] || die "missing nlohmann-json3-dev"
    mkdir -p "$PREFIX/include"
    rm -rf "$PREFIX/include/nlohmann"
    cp -a /usr/include/nlohmann "$PREFIX/include/nlohmann"
}

# GoogleTest for the tests that run under Wine, from the host's sources.
build_gtest() {
    [ -d /usr/src/googletest ] || die "missing googletest sources (package googletest)"
    cmake_project gtest /usr/src/googletest -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
}

# Copied once per version: a new copy would rebuild everything that includes it.
step nlohmann "$(dpkg-query -W -f='${Version}' nlohmann-json3-dev 2>/dev/null || echo unknown)" copy_headers
step zlib "${VERSION[zlib]} static" build_zlib
step libzip "${VERSION[libzip]} static no-crypto" build_libzip
step liblouis "${VERSION[liblouis]} static ucs4 no-yaml patches $(louis_patches_id)" build_liblouis
step pugixml "${VERSION[pugixml]} static" build_pugixml
step boost "${VERSION[boost1.74]} headers filesystem" build_boost
step cmark "${VERSION[cmark]} static" build_cmark
step gumbo "litehtml ${VERSION[litehtml]} static" build_gumbo
step freetype "${VERSION[freetype]} static our-zlib no-png no-harfbuzz" build_freetype
step poppler "${VERSION[poppler]} static cpp text-only patches $(poppler_patches_id)" build_poppler "(about 10 minutes on 2 cores)"
step poppler-data "${VERSION[poppler-data]}" build_poppler_data
step gtest "googletest $(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo unknown) static" build_gtest
step icu "${VERSION[icu]} static data-archive-in-library" build_icu "(about 10 minutes on 2 cores)"
step wx "${VERSION[wxwidgets3.2]} static msw accessibility no-images" build_wx "(about 20 minutes on 2 cores)"
log "ready in $PREFIX"
