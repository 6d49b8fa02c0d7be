#!/bin/sh
# Takes docs/screenshot.png: the window under Xvfb at font size 36 with a
# long example document converted, both editors whole and the braille lines
# unwrapped. Needs xvfb, xdotool and imagemagick; run after a build.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
program_dir=${1:-$top/build/program}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/program/workspace" "$tmp/home/.Kelvaro"
cp "$program_dir/kelvaro" "$tmp/program/"
for entry in "$program_dir"/liblouis.so* "$program_dir/data" "$program_dir/louis" "$program_dir/locales"; do
    ln -s "$entry" "$tmp/program/"
done
echo '{"view": {"font_size": 36, "braille_font": "simbraille"}}' > "$tmp/home/.Kelvaro/config.json"
/usr/bin/python3 - "$tmp/program/workspace" <<'PY'
import sys, zipfile
name = "範例"
with zipfile.ZipFile(f"{sys.argv[1]}/{name}.kvz", "w", zipfile.ZIP_DEFLATED) as z:
    line = "你好 Hello 123，ㄊㄞˊ 台灣點字：braille for everyone."
    z.writestr(f"{name}.txt", "\n".join(f"{i + 1}. {line}" for i in range(40)))
    z.writestr(f"{name}.brl", "")
PY
cat > "$tmp/shot.sh" <<SH
cd "$tmp/program"
HOME="$tmp/home" ./kelvaro & pid=\$!
sleep 4
xdotool key ctrl+Return   # convert from the source text
sleep 8
xdotool key Return        # answer "Conversion completed."
sleep 1
import -window root -crop 1200x800+0+0 "$top/docs/screenshot.png"
kill \$pid
SH
xvfb-run -a -s "-screen 0 1200x800x24" sh "$tmp/shot.sh"
echo "wrote $top/docs/screenshot.png"
