#!/bin/sh
# Every string the sources mark for translation (_(), wxTRANSLATE(), N_(),
# and the core's translatable())
# has a non-empty zh_TW translation in the catalogue.
set -eu
src=${1:?source folder}
po="$src/locales/zh_TW/LC_MESSAGES/kelvaro.po"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
find "$src/app" "$src/dialogs" "$src/storage" "$src/received" "$src/base" "$src/translation" "$src/output" \( -name '*.cpp' -o -name '*.h' \) |
    sort > "$tmp/files"
xgettext --language=C++ --from-code=UTF-8 --keyword=_ --keyword=wxTRANSLATE --keyword=N_ --keyword=translatable \
    --no-location -o "$tmp/sources.pot" -f "$tmp/files"
# msgcmp fails when a source string is missing from the catalogue.
msgcmp --use-untranslated "$po" "$tmp/sources.pot"
untranslated=$(msgattrib --untranslated --no-obsolete "$po" | grep -c '^msgid ' || true)
# The header entry counts once when anything is left untranslated.
if [ "$untranslated" -gt 0 ]; then
    echo "untranslated entries in $po:" >&2
    msgattrib --untranslated --no-obsolete "$po" >&2
    exit 1
fi
echo "catalogue complete: $(grep -c '^msgid ' "$po") entries"
