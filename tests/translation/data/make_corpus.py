"""Writes mixed text in which none of the mended cases occur (no backslash
brackets, no Japanese, no word longer than a line, no dictionary): the
conversion of it must stay byte for byte what it was."""
import random
import sys

rng = random.Random(2026)
HAN = "我你他她們的是在有不這個人來到說時大地為子中上們國年生和會家出就要以可也能對學下過都天而去好看還小得心多然裡後自當麼起作用想發現同開經動前面道行方事年手"
WORDS = ["Hello", "braille", "Taiwan", "book", "reader", "ASCII", "UEB", "page", "OK", "is", "the", "and"]
PUNCT = "，。、；：？！「」（）——…"
ZHUYIN = ["ㄊㄞˊ", "ㄅㄚ", "ㄇㄚˇ", "ㄋㄧˇ ㄏㄠˇ"]


def piece():
    kind = rng.random()
    if kind < 0.55:
        return "".join(rng.choice(HAN) for _ in range(rng.randint(1, 6)))
    if kind < 0.75:
        return " " + " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3))) + " "
    if kind < 0.85:
        return str(rng.randint(0, 99999))
    if kind < 0.95:
        return rng.choice(PUNCT)
    return rng.choice(ZHUYIN)


lines = []
for _ in range(int(sys.argv[1]) if len(sys.argv) > 1 else 120):
    lines.append("".join(piece() for _ in range(rng.randint(0, 8))))
sys.stdout.write("\n".join(lines))
