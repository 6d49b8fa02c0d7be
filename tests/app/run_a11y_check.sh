#!/bin/sh
# Starts the real program from a copy of the program folder (so that its
# workspace and dictionaries land in a temporary folder), on an AT-SPI bus
# and an X display of its own, and reads its accessible tree as a screen
# reader would.
set -eu
program_dir=${1:?program folder}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/program" "$tmp/home"
cp "$program_dir/kelvaro" "$tmp/program/"
for entry in "$program_dir"/liblouis.so* "$program_dir/data" "$program_dir/louis"; do
    ln -s "$entry" "$tmp/program/"
done
# No catalogue: the names are the English source texts.
# One entry in the default dictionary, for the editor's list.
mkdir -p "$tmp/program/dictionary"
printf 'text,braille,type\r\n台,⠞⠁,Braille\r\n' > "$tmp/program/dictionary/default.csv"

run() {
    HOME="$tmp/home" NO_AT_BRIDGE=0 GTK_A11Y=atspi dbus-run-session -- sh -c '
        "$1/program/kelvaro" 2> "$1/stderr.txt" & pid=$!
        KELVARO_PROGRAM="$1/program/kelvaro" /usr/bin/python3 "$2/check_a11y.py" & checker=$!
        # Seen once in a while under load: GTK gave up at once, the display
        # not open to it. The program then starts once more, and says so.
        n=0
        while [ $n -lt 50 ] && kill -0 "$pid" 2>/dev/null; do n=$((n + 1)); sleep 0.1; done
        if ! kill -0 "$pid" 2>/dev/null && grep -q "Unable to initialize GTK" "$1/stderr.txt"; then
            echo "the program could not open the display $DISPLAY; starting it again" >&2
            "$1/program/kelvaro" 2> "$1/stderr.txt" & pid=$!
        fi
        wait "$checker"; status=$?
        if [ $status -ne 0 ]; then
            # What the program said, for a failure seen once in a while.
            if kill -0 "$pid" 2>/dev/null; then echo "the program was still running" >&2
            else echo "the program had ended" >&2; fi
            if xdpyinfo > /dev/null 2>&1; then echo "the display $DISPLAY answers" >&2
            else echo "the display $DISPLAY does not answer" >&2; fi
            tail -n 30 "$1/stderr.txt" >&2
        fi
        kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
        # GTK and ATK complain on standard error when the program misuses them;
        # a sanitizer build reports there too (the program is killed, so its
        # exit status says nothing).
        if grep -E "(Gtk|Atk|GLib|GLib-GObject)-CRITICAL|ERROR: (Address|Leak)Sanitizer|runtime error:" \
            "$1/stderr.txt" >&2; then status=1; fi
        exit $status' sh "$tmp" "$here"
}

# Never the display the other GUI tests share: a program finds its AT-SPI
# bus through the AT_SPI_BUS property of the root window, and one left there
# by an earlier test points at a bus that is gone.
if [ -z "${KELVARO_A11Y_OWN_DISPLAY:-}" ]; then
    KELVARO_A11Y_OWN_DISPLAY=1 exec xvfb-run -a "$0" "$@"
fi
# The program starts only once the display answers: under load it once gave
# up at start ("Unable to initialize GTK+, is DISPLAY set properly?").
tries=0
until xdpyinfo > /dev/null 2>&1; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ]; then
        echo "the test's display $DISPLAY did not answer within 20 s" >&2
        exit 1
    fi
    sleep 0.1
done
run
