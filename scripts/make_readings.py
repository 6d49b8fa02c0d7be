#!/usr/bin/env python3
"""Writes data/readings.tsv: the readings liblouis's zh-tw.ctb gives each Han
character, from its `letter` rule (the usual reading) and its phrase rules
(`noback context ... ["X"] ... @cells`, the readings in words).

A reading other than the usual one counts as in common use when at least
MIN_PHRASE_RULES phrase rules give it and neither it nor the usual reading
is the neutral tone (the neutral tone of a compound, and a particle's
readings in fixed words, are what the table's rules already cover). A
character with such a reading is flagged by the reading review.

usage: make_readings.py path/to/zh-tw.ctb > data/readings.tsv
"""
import collections
import re
import sys

MIN_PHRASE_RULES = 10
NEUTRAL_TONE = "\u2801"  # the neutral tone's cell, dot 1
TONES = "\u2804\u2802\u2808\u2810\u2801"  # first to fourth, neutral: a syllable's last cell

LETTER = re.compile(r"letter (\S+) ([0-9-]+)\s*$")
CONTEXT = re.compile(r'noback context .*\["((?:\\x[0-9A-Fa-f]{4,5})+)"\].* @([0-9-]+)\s*$')


def unescape(s):
    return re.sub(r"\\x([0-9A-Fa-f]{4,5})", lambda m: chr(int(m.group(1), 16)), s)


def cells(dots):
    """Six-dot cells: dots 7 and 8 (你 has dot 7) tell apart characters, not readings."""
    out = ""
    for cell in dots.split("-"):
        bits = 0
        for d in cell:
            if d in "123456":
                bits |= 1 << (int(d) - 1)
        out += chr(0x2800 + bits)
    return out


def is_han(c):
    return len(c) == 1 and (0x3400 <= ord(c) <= 0x9FFF or 0xF900 <= ord(c) <= 0xFAFF or ord(c) >= 0x20000)


def main():
    usual = {}
    phrase = collections.defaultdict(collections.Counter)
    with open(sys.argv[1], encoding="utf-8") as table:
        for line in table:
            m = LETTER.match(line)
            if m:
                c = unescape(m.group(1))
                if is_han(c):
                    usual.setdefault(c, m.group(2))
                continue
            m = CONTEXT.match(line)
            if m:
                c = unescape(m.group(1))
                if is_han(c):
                    phrase[c][m.group(2)] += 1

    out = sys.stdout
    out.write("# The readings of Han characters in liblouis's zh-tw.ctb (LGPL-2.1-or-later),\n")
    out.write("# written by scripts/make_readings.py. Columns: character, usual reading,\n")
    out.write("# other readings in common use (space-separated), other readings.\n")
    for c in sorted(usual, key=ord):
        default = usual[c]
        if cells(default)[-1] not in TONES:
            continue  # the table's ⠯⠽ for a character it has no reading for
        counts = collections.Counter()
        for reading, count in phrase[c].items():
            counts[cells(reading)] += count
        common, rare = [], []
        for reading, count in sorted(counts.items(), key=lambda kv: (-kv[1], kv[0])):
            if reading == cells(default):
                continue
            neutral = NEUTRAL_TONE in (reading[-1], cells(default)[-1])
            (common if count >= MIN_PHRASE_RULES and not neutral else rare).append(reading)
        row = [c, cells(default)]
        if common or rare:
            row += [" ".join(common), " ".join(rare)]
        out.write("\t".join(row) + "\n")


if __name__ == "__main__":
    main()
