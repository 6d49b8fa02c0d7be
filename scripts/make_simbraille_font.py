#!/usr/bin/python3
"""Builds SimBraille.ttf, the braille view font: raised dots for every
Unicode braille cell (U+2800-U+28FF) and for the ASCII braille characters
(U+0020-U+005F, a-z drawn like A-Z), so that both output forms show as dots.

Usage: make_simbraille_font.py Braille2Ascii.csv OUTPUT.ttf
The ASCII characters take their dots from the program's own ASCII table.
"""
import csv
import math
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS = 1000
ADVANCE = 600
RADIUS = 100
COLUMNS = (165, 435)
ROWS = (740, 510, 280, 50)  # dots 1/4, 2/5, 3/6, 7/8
# (column, row) of dots 1..8
DOT_PLACES = [(0, 0), (0, 1), (0, 2), (1, 0), (1, 1), (1, 2), (0, 3), (1, 3)]


def dot(pen, cx, cy):
    # A 12-sided polygon, clockwise as TrueType wants outer contours.
    steps = 12
    points = [(round(cx + RADIUS * math.cos(-2 * math.pi * i / steps)),
               round(cy + RADIUS * math.sin(-2 * math.pi * i / steps))) for i in range(steps)]
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()


def cell_glyph(bits):
    pen = TTGlyphPen(None)
    for d in range(8):
        if bits & (1 << d):
            col, row = DOT_PLACES[d]
            dot(pen, COLUMNS[col], ROWS[row])
    return pen.glyph()


def empty_glyph():
    return TTGlyphPen(None).glyph()


def main(table_path, out_path):
    ascii_to_bits = {}
    with open(table_path, encoding="utf-8", newline="") as f:
        for row in csv.DictReader(f):
            bits = ord(row["Braille"]) - 0x2800
            if bits < 64 and len(row["Ascii"]) == 1:
                ascii_to_bits.setdefault(row["Ascii"], bits)

    order = [".notdef"] + ["cell%02x" % v for v in range(256)]
    glyphs = {".notdef": empty_glyph()}
    cmap = {}
    for v in range(256):
        name = "cell%02x" % v
        glyphs[name] = cell_glyph(v) if v else empty_glyph()
        cmap[0x2800 + v] = name
    for ch, bits in ascii_to_bits.items():
        cmap[ord(ch)] = "cell%02x" % bits
        if "A" <= ch <= "Z":
            cmap[ord(ch.lower())] = "cell%02x" % bits

    fb = FontBuilder(UNITS, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (ADVANCE, 0) for name in order})
    fb.setupHorizontalHeader(ascent=850, descent=-150)
    fb.setupNameTable({"familyName": "SimBraille", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=850, sTypoDescender=-150, usWinAscent=850, usWinDescent=150)
    fb.setupPost()
    fb.save(out_path)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
