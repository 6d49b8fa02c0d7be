#!/usr/bin/env bash
# make windows-test: the Windows program under Wine, on Xvfb.
#   1. the storage tests, as Windows programs; the Windows build's gumbo
#      against Debian's (scripts/gumbo_differential.sh);
#   2. kelvaro-convert.exe against the Linux build's braille, in one process
#      and with worker processes, and from a PDF, a web page and an EPUB book;
#   3. kelvaro.exe: starts, shows its window (docs/screenshot-windows.png),
#      converts, saves the document when closed; what a screen reader reads
#      of it through MSAA; Replace and Go To; one window per workspace;
#   4. the installer, when make package has made it.
# Usage: windows_smoke_test.sh LINUX_BUILD WINDOWS_BUILD CACHE_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
linux=$(cd "${1:?usage: windows_smoke_test.sh LINUX_BUILD WINDOWS_BUILD CACHE_DIR}" && pwd)
windows=$(cd "${2:?}" && pwd)
cache=${3:?}
mkdir -p "$cache"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

export WINEPREFIX="$cache/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "windows-test: FAILED: $*" >&2; exit 1; }
step() { echo "windows-test: $*"; }
# xdotool may die on a window that goes while it looks: each wait retries.
wait_for_window() {
    for _ in $(seq 60); do
        [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null || true)" ] && return 0
        sleep 1
    done
    return 1
}
# Alt+F4, then up to 30 s for the command given ("still running?") to fail.
close_with_alt_f4() {
    xdotool key alt+F4
    for _ in $(seq 30); do "$@" || return 0; sleep 1; done
    return 1
}
running() { kill -0 "$1" 2>/dev/null; }
# A program folder for kelvaro.exe without the catalogue (English names),
# with an empty workspace.
english_program() {
    mkdir -p "$1/workspace"
    cp "$windows/program/kelvaro.exe" "$1/"
    for entry in data louis; do ln -s "$windows/program/$entry" "$1/$entry"; done
}
installed_running() { pgrep -f 'Programs.Kelvaro.kelvaro\.exe' >/dev/null; }

[ -d "$WINEPREFIX" ] || { step "creating the Wine prefix"; wineboot -i >/dev/null 2>&1 || true; }
# A new prefix has no CJK font: Debian's AR PL UMing TW stands in for the
# Traditional Chinese fonts Windows has (PMingLiU, Microsoft JhengHei).
fonts="$WINEPREFIX/drive_c/windows/Fonts"
if [ ! -f "$fonts/uming.ttc" ]; then
    mkdir -p "$fonts"
    cp /usr/share/fonts/truetype/arphic/uming.ttc "$fonts/"
    printf '%s\r\n' 'REGEDIT4' '' \
        '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]' \
        '"PMingLiU"="AR PL UMing TW"' '"MingLiU"="AR PL UMing TW"' \
        '"Microsoft JhengHei"="AR PL UMing TW"' '"Microsoft JhengHei UI"="AR PL UMing TW"' > "$tmp/fonts.reg"
    wine regedit "$tmp/fonts.reg" >/dev/null 2>&1
fi

step "storage tests"
(cd "$windows" && ctest --output-on-failure) || fail "storage tests"

step "gumbo from litehtml's source against Debian's, on Linux"
"$top/scripts/gumbo_differential.sh" "$linux" "$cache" >/dev/null || fail "the two gumbo libraries read differently"

step "kelvaro-convert.exe against the Linux build"
example=$top/tests/windows/mixed_example.txt
long=$tmp/long.txt
for _ in $(seq 400); do cat "$example"; done > "$long"
mkdir -p "$tmp/home"
# With -j 2 every piece goes through the worker (KELVARO_PIECES_HERE=0):
# otherwise the program's own process may convert them all while the
# worker starts, and a worker that cannot work would go unnoticed.
export KELVARO_PIECES_HERE=0
for args in "-w 20 $example" "-w 32 -f brf --lines-per-page 5 $example" "-j 1 $long" "-j 2 $long"; do
    # shellcheck disable=SC2086
    HOME=$tmp/home "$linux/program/kelvaro-convert" $args > "$tmp/linux.out"
    # shellcheck disable=SC2086
    wine "$windows/program/kelvaro-convert.exe" $args > "$tmp/windows.out" 2>"$tmp/windows.err" \
        || fail "kelvaro-convert.exe $args: $(cat "$tmp/windows.err")"
    cmp -s "$tmp/linux.out" "$tmp/windows.out" || fail "kelvaro-convert.exe $args differs from the Linux build"
    step "  $args: the same $(wc -c < "$tmp/linux.out") bytes"
done

# Wide-character paths: a file and a folder named in Chinese, with spaces.
named="$tmp/點字 資料夾/範例 文件.txt"
mkdir -p "$(dirname "$named")"
cp "$example" "$named"
HOME=$tmp/home "$linux/program/kelvaro-convert" -f pef "$named" | grep -v "dc:identifier\|dc:date" > "$tmp/linux.out"
wine "$windows/program/kelvaro-convert.exe" -f pef "$named" 2>"$tmp/windows.err" | grep -v "dc:identifier\|dc:date" \
    > "$tmp/windows.out" || fail "kelvaro-convert.exe on a Chinese file name: $(cat "$tmp/windows.err")"
cmp -s "$tmp/linux.out" "$tmp/windows.out" || fail "PEF of a Chinese file name differs from the Linux build"
step "  -f pef on a Chinese file name: the same PEF (title included) but its random identifier and date"

# PDF text through poppler, which the Windows build converts to UTF-8
# without iconv (patches/poppler): the same braille as the Linux build.
/usr/bin/python3 "$top/tests/windows/make_cjk_pdf.py" "$tmp/cjk.pdf"
HOME=$tmp/home "$linux/program/kelvaro-convert" "$tmp/cjk.pdf" > "$tmp/linux.out" 2>/dev/null
wine "$windows/program/kelvaro-convert.exe" "$tmp/cjk.pdf" > "$tmp/windows.out" 2>"$tmp/windows.err" \
    || fail "kelvaro-convert.exe on a PDF: $(cat "$tmp/windows.err")"
cmp -s "$tmp/linux.out" "$tmp/windows.out" || fail "the braille of a PDF differs from the Linux build's"
step "  a PDF with Chinese text in a CID font: the same braille"

# Web pages and EPUB through the gumbo built from litehtml's source: the
# same text (--side-by-side shows it) and braille as Debian's libgumbo gives.
/usr/bin/python3 "$top/tests/windows/make_web_and_epub.py" "$tmp/page.html" "$tmp/book.epub"
for received in page.html book.epub; do
    HOME=$tmp/home "$linux/program/kelvaro-convert" --side-by-side "$tmp/$received" > "$tmp/linux.out" 2>/dev/null
    grep -q "第一章" "$tmp/linux.out" || fail "the Linux build read no text from $received"
    wine "$windows/program/kelvaro-convert.exe" --side-by-side "$tmp/$received" > "$tmp/windows.out" \
        2>"$tmp/windows.err" || fail "kelvaro-convert.exe on $received: $(cat "$tmp/windows.err")"
    cmp -s "$tmp/linux.out" "$tmp/windows.out" || fail "the text or braille of $received differs from the Linux build's"
done
step "  a web page and an EPUB book: the same text and braille"

# A program folder whose name the ANSI code page cannot hold (a Chinese
# user name under %LOCALAPPDATA%): liblouis and the workers still start.
moved="$tmp/使用者 程式"
mkdir -p "$moved"
cp "$windows/program/"*.exe "$moved/"
for entry in data louis; do ln -s "$windows/program/$entry" "$moved/$entry"; done
HOME=$tmp/home "$linux/program/kelvaro-convert" -j 2 "$long" > "$tmp/linux.out"
wine "$moved/kelvaro-convert.exe" -j 2 "$long" > "$tmp/windows.out" 2>"$tmp/windows.err" \
    || fail "kelvaro-convert.exe in a Chinese-named folder: $(cat "$tmp/windows.err")"
cmp -s "$tmp/linux.out" "$tmp/windows.out" || fail "kelvaro-convert.exe in a Chinese-named folder differs"
step "  -j 2 from a Chinese-named program folder: the same bytes"
unset KELVARO_PIECES_HERE

if [ ! -f "$windows/program/kelvaro.exe" ]; then
    step "no kelvaro.exe (built without the window): done"
    exit 0
fi

step "kelvaro.exe: start, convert, save, close"
program="$tmp/程式 Kelvaro"  # the workspace beside it, through wide-character paths
mkdir -p "$program/workspace"
cp "$windows/program/"*.exe "$program/"
for entry in data louis locales; do ln -s "$windows/program/$entry" "$program/$entry"; done
/usr/bin/python3 - "$program/workspace" "$example" <<'PY'
import sys, zipfile
with zipfile.ZipFile(f"{sys.argv[1]}/smoke.kvz", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("smoke.txt", open(sys.argv[2], encoding="utf-8").read())
    z.writestr("smoke.brl", "")
PY
(cd "$program" && wine kelvaro.exe > "$tmp/gui.log" 2>&1) &
gui=$!
wait_for_window Kelvaro || fail "kelvaro.exe opened no window"
sleep 3
xdotool key ctrl+Return   # convert the open document
# "Conversion completed." and the busy dialog are both titled 訊息 (Info);
# Return on the busy dialog would cancel, so wait for the one without 取消.
for _ in $(seq 60); do
    shown=$(wine "$windows/tests/msaa_probe.exe" 訊息 2>/dev/null || true)
    [ -n "$shown" ] && ! grep -q '|取消|' <<< "$shown" && break
    shown=""
    sleep 1
done
[ -n "$shown" ] || fail "no message after converting"
xdotool key Return        # "Conversion completed."
sleep 2
import -window root -crop 900x600+0+0 +repage "$top/docs/screenshot-windows.png"
# Closing saves the open document.
close_with_alt_f4 running "$gui" || { kill "$gui"; fail "kelvaro.exe did not close"; }

HOME=$tmp/home "$linux/program/kelvaro-convert" "$example" > "$tmp/expected.brl"
/usr/bin/python3 - "$program/workspace/smoke.kvz" "$tmp/expected.brl" <<'PY' || fail "the saved braille differs from the Linux build's"
import sys, zipfile
saved = zipfile.ZipFile(sys.argv[1]).read("smoke.brl").decode("utf-8").replace("\r\n", "\n")
expected = open(sys.argv[2], encoding="utf-8").read()
sys.exit(0 if saved.strip("\n") == expected.strip("\n") else 1)
PY
step "  the saved document holds the Linux build's braille; screenshot in docs/screenshot-windows.png"

# What NVDA and JAWS read, through MSAA, in a program folder without the
# catalogue (English names). Wine's standard objects give a button no role
# and a list row no name, so names and descriptions are what is checked.
step "kelvaro.exe through MSAA: names and descriptions"
english="$tmp/english"
english_program "$english"
cp "$program/workspace/smoke.kvz" "$english/workspace/"
(cd "$english" && wine kelvaro.exe > "$tmp/english.log" 2>&1) &
gui=$!
wait_for_window Kelvaro || fail "kelvaro.exe opened no window"
sleep 3
wine "$windows/tests/msaa_probe.exe" > "$tmp/msaa.txt" 2>"$tmp/msaa.err" || fail "msaa_probe: $(cat "$tmp/msaa.err")"
close_with_alt_f4 running "$gui" || { kill "$gui"; fail "kelvaro.exe did not close"; }
/usr/bin/python3 - "$tmp/msaa.txt" <<'PY' || fail "what a screen reader reads (above)"
import sys
rows = [line.rstrip("\n").split("|") for line in open(sys.argv[1], encoding="utf-8")]
by_name = {r[3]: r for r in rows if len(r) == 7}
problems = []
for wanted in ["Translation Tables...", "Braille Type", "Width", "Dictionary", "Actions", "Convert",
               "Lines per Page", "Page Numbers", "Document List", "Font Size", "Scheme", "Braille Font",
               "Source Text", "Braille Result"]:
    if wanted not in by_name:
        problems.append("no control named %r" % wanted)
unnamed = [r[1] for r in rows if len(r) != 7 or not r[3]]
if unnamed:
    problems.append("controls without a name: %s" % unnamed)
docs = by_name.get("Document List")
if docs:
    if docs[4] != "Press the Applications key to open the menu.":
        problems.append("the list's description is %r" % docs[4])
    if docs[5] != "1":
        problems.append("the list has %s rows, not the one document" % docs[5])
    if docs[6] == "Document List":
        problems.append("the list's row is read as the list's name")
if not any(r[3] == "Lines per Page" and r[4].startswith("0 for no pages") for r in rows if len(r) == 7):
    problems.append("Lines per Page has no description")
# The status bar's text is what a screen reader's key for it reads.
status = [r for r in rows if len(r) == 7 and r[1] == "msctls_statusbar32"]
if not status:
    problems.append("no status bar")
elif not any(("line 1" in field) for field in status[0][3:]):
    problems.append("the status bar reads %r, not where the caret is" % status[0][3:])
for p in problems:
    print("windows-test:   " + p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY
step "  every control that takes the focus has its name; the list keeps its rows' own names; the status bar reads the caret's place"

# A Windows edit control counts UTF-16 units and each line end as two (CR
# LF): Replace and Go To must land on the text they name, past a character
# outside the BMP and past line ends.
step "Replace and Go To in kelvaro.exe"
finder="$tmp/find"
english_program "$finder"
/usr/bin/python3 - "$finder/workspace" <<'PY'
import sys, zipfile
with zipfile.ZipFile(f"{sys.argv[1]}/find.kvz", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("find.txt", "\U00020000一 abc\n\n二 abc 三\nabc")
    z.writestr("find.brl", "")
PY
(cd "$finder" && wine kelvaro.exe > "$tmp/find.log" 2>&1) &
gui=$!
wait_for_window '^find — Kelvaro$' || fail "kelvaro.exe opened no window"
sleep 3
xdotool key ctrl+h
wait_for_window '^Replace$' || fail "Ctrl+H opened no Replace dialog"
sleep 1
xdotool type abc
xdotool key alt+p
xdotool type XY
# Replace finds the first match, then replaces each and finds the next.
for _ in 1 2 3 4; do xdotool key alt+r; sleep 0.5; done
xdotool key Escape
sleep 1
xdotool key ctrl+g
wait_for_window '^Go To$' || fail "Ctrl+G opened no Go To dialog"
sleep 1
xdotool key alt+s alt+l ctrl+a
xdotool type 3
xdotool key Return
sleep 1
xdotool type Q            # at the start of source line 3
sleep 1
close_with_alt_f4 running "$gui" || { kill "$gui"; fail "kelvaro.exe did not close"; }
/usr/bin/python3 - "$finder/workspace/find.kvz" <<'PY' || fail "Replace or Go To changed the wrong text (above)"
import sys, zipfile
saved = zipfile.ZipFile(sys.argv[1]).read("find.txt").decode("utf-8").replace("\r\n", "\n")
expected = "\U00020000一 XY\n\nQ二 XY 三\nXY"
if saved != expected:
    print("windows-test:   saved %r, expected %r" % (saved, expected), file=sys.stderr)
sys.exit(0 if saved == expected else 1)
PY
step "  three matches replaced one by one, and a line gone to, each where the text says"

# One window per workspace: a second start hands its file to the first
# (DDE, the toolkit's single-instance support) and ends.
step "a second kelvaro.exe on the same workspace"
(cd "$english" && wine kelvaro.exe > "$tmp/first.log" 2>&1) &
gui=$!
wait_for_window Kelvaro || fail "kelvaro.exe opened no window"
sleep 3
printf 'second start\n' > "$english/second.txt"
(cd "$english" && timeout 60 wine kelvaro.exe second.txt > "$tmp/second.log" 2>&1) \
    || fail "the second kelvaro.exe did not end: $(cat "$tmp/second.log")"
# Wine's list gives MSAA no row count: the title says what is open.
wait_for_window '^second — Kelvaro$' || fail "the running window did not open the second start's file"
[ -f "$english/workspace/second.kvz" ] || fail "no package for the second start's file"
windows_shown=$(xdotool search --onlyvisible --name 'Kelvaro$' 2>/dev/null | wc -l)
[ "$windows_shown" = "1" ] || fail "$windows_shown Kelvaro windows after the second start"
close_with_alt_f4 running "$gui" || { kill "$gui"; fail "kelvaro.exe did not close"; }
step "  one window, which imported the second start's file"
installer=""
for f in "$windows"/kelvaro-*-win64.exe; do [ -f "$f" ] && installer=$f; done
if [ -n "$installer" ]; then
    step "the installer (make package): per user, Start menu, uninstaller"
    for user_dir in "$WINEPREFIX"/drive_c/users/*/AppData/Local; do
        [ "$user_dir" = "${user_dir#*/users/Public/}" ] && break
    done
    start_menu="$(dirname "$user_dir")/Roaming/Microsoft/Windows/Start Menu/Programs/Kelvaro"
    wine "$installer" /S >/dev/null 2>&1 || fail "the installer failed"
    [ -f "$user_dir/Programs/Kelvaro/kelvaro-installed" ] || fail "not installed in the user's Programs folder"
    [ -d "$user_dir/Programs/Kelvaro/poppler/cMap" ] || fail "installed without poppler-data's maps"
    [ -f "$start_menu/Kelvaro.lnk" ] || fail "no Start menu entry"
    # .kvz files open in Kelvaro, for this user.
    # grep -c reads to the end: grep -q would leave the writer a broken pipe,
    # which pipefail counts as a failure.
    wine reg query 'HKCU\Software\Classes\.kvz' /ve 2>/dev/null | tr -d '\r' | grep -c 'Kelvaro.Document' >/dev/null \
        || fail ".kvz is not given to Kelvaro"
    wine reg query 'HKCU\Software\Classes\Kelvaro.Document\shell\open\command' /ve 2>/dev/null | tr -d '\r' \
        | grep -ci 'kelvaro.exe" "%1"' >/dev/null || fail "Kelvaro.Document does not open with kelvaro.exe"
    if [ -f "$windows/program/kelvaro.exe" ]; then
        # The entry must start the program, not only exist.
        wine start /unix "$start_menu/Kelvaro.lnk" >/dev/null 2>&1 || fail "the Start menu entry did not start"
        wait_for_window 'Kelvaro' || fail "the Start menu entry opened no window"
        sleep 3
        close_with_alt_f4 installed_running || fail "the installed kelvaro.exe did not close"
    fi
    wine "$user_dir/Programs/Kelvaro/kelvaro-convert.exe" -w 20 "$example" > "$tmp/windows.out" 2>/dev/null \
        || fail "the installed kelvaro-convert.exe failed"
    HOME=$tmp/home "$linux/program/kelvaro-convert" -w 20 "$example" | cmp -s - "$tmp/windows.out" \
        || fail "the installed kelvaro-convert.exe differs"
    wine "$user_dir/Programs/Kelvaro/Uninstall.exe" /S >/dev/null 2>&1
    for _ in $(seq 20); do [ -e "$user_dir/Programs/Kelvaro/kelvaro.exe" ] || break; sleep 1; done
    [ ! -e "$user_dir/Programs/Kelvaro/kelvaro.exe" ] || fail "the uninstaller left the program"
    ! wine reg query 'HKCU\Software\Classes\Kelvaro.Document' >/dev/null 2>&1 || fail "the uninstaller left the .kvz type"
    step "  installed in the user's Programs folder with .kvz given to it, started from the Start menu, converted, uninstalled"
fi
step "passed"
