#!/usr/bin/env bash
# The Windows build's gumbo (the copy in Debian's litehtml source) against
# Debian 12's libgumbo: the first is built for Linux and put in place of the
# second, then received_test, every web page, EPUB book and Markdown file of
# the fuzz corpus and the Windows smoke test's Chinese page and book go
# through Import with each. Run it after a change of
# VERSION[litehtml] in scripts/windows_deps.sh.
# Usage: gumbo_differential.sh BUILD_DIR [CACHE_DIR] [CORPUS_DIR]
#   BUILD_DIR: a Linux build (make build); CACHE_DIR: the Windows libraries'
#   cache (default ~/.cache/kelvaro-windows); CORPUS_DIR: the fuzz corpus
#   (default: BUILD_DIR-fuzz's grown one, else the seeds in fuzz/corpus).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: gumbo_differential.sh BUILD_DIR [CACHE_DIR] [CORPUS_DIR]}" && pwd)
cache=${2:-${WINDOWS_CACHE:-$HOME/.cache/kelvaro-windows}}
corpus=${3:-}
if [ -z "$corpus" ]; then
    corpus=$top/fuzz/corpus
    [ -d "$build-fuzz/fuzz/corpus/import_html" ] && corpus=$build-fuzz/fuzz/corpus
fi
gumbo=$cache/src/litehtml/src/gumbo
die() { echo "gumbo_differential: $*" >&2; exit 1; }
[ -f "$gumbo/include/gumbo.h" ] || die "no litehtml source in $cache (run make windows first)"
[ -x "$build/tests/received_digest" ] || die "no $build/tests/received_digest (run make build first)"

lib=$(mktemp -d)
trap 'rm -rf "$lib"' EXIT
cc -O2 -fPIC -shared -std=c99 -I"$gumbo/include" -I"$gumbo/include/gumbo" "$gumbo"/*.c \
    -Wl,-soname,libgumbo.so.1 -o "$lib/libgumbo.so.1" || die "could not build litehtml's gumbo"
# ldd's whole output first: grep -q stops reading at the first match, and
# under pipefail ldd's broken pipe would fail the check at random.
libraries=$(LD_LIBRARY_PATH=$lib ldd "$build/tests/received_digest")
grep -q "$lib/libgumbo.so.1" <<< "$libraries" || die "the digest program does not take the gumbo built here"

LD_LIBRARY_PATH=$lib "$build/tests/received_test" --gtest_brief=1 >/dev/null \
    || die "received_test fails with litehtml's gumbo"
echo "gumbo_differential: received_test passes with litehtml's gumbo"

mkdir -p "$lib/page" "$lib/book"
/usr/bin/python3 "$top/tests/windows/make_web_and_epub.py" "$lib/page/page.html" "$lib/book/book.epub"
differ=0
for pair in html:$corpus/import_html epub:$corpus/import_epub md:$corpus/import_markdown html:$lib/page epub:$lib/book; do
    format=${pair%%:*} folder=${pair#*:}
    [ -d "$folder" ] || die "no corpus folder $folder"
    "$build/tests/received_digest" "$format" "$folder" > "$lib/debian.txt"
    LD_LIBRARY_PATH=$lib "$build/tests/received_digest" "$format" "$folder" > "$lib/litehtml.txt"
    n=$(diff "$lib/debian.txt" "$lib/litehtml.txt" | grep -c '^<' || true)
    echo "gumbo_differential: $format, ${folder##*/}: $(wc -l < "$lib/debian.txt") files, $n read differently"
    [ "$n" = 0 ] || { diff "$lib/debian.txt" "$lib/litehtml.txt" | grep '^<' | head -n 5 | cut -f1 || true; differ=1; }
done
[ "$differ" = 0 ] || die "litehtml's gumbo reads some files differently from Debian's"
echo "gumbo_differential: the same"
