# Writes a one-page PDF whose text is in a CID font (Identity-H) with a
# ToUnicode map, as word processors write Chinese: Chinese, English, and a
# character past the BMP. Usage: make_cjk_pdf.py OUT.pdf
import sys

lines = ["台灣點字 Braille", "第二行 \U00020000 end"]
chars = sorted({c for line in lines for c in line})
cid = {c: i + 1 for i, c in enumerate(chars)}
def utf16_hex(c):
    return c.encode("utf-16-be").hex().upper()
cmap = ("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /K def "
        "1 begincodespacerange <0000> <FFFF> endcodespacerange %d beginbfchar\n" % len(chars)
        + "".join("<%04X> <%s>\n" % (cid[c], utf16_hex(c)) for c in chars)
        + "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end")
content = "BT /F1 14 Tf 72 720 Td " + " ".join(
    "<%s> Tj 0 -24 Td" % "".join("%04X" % cid[c] for c in line) for line in lines) + " ET"
objects = [
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
    "<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content),
    "<< /Type /Font /Subtype /Type0 /BaseFont /Sans /Encoding /Identity-H /DescendantFonts [6 0 R] /ToUnicode 7 0 R >>",
    "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Sans /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) "
    "/Supplement 0 >> /FontDescriptor 8 0 R /DW 1000 >>",
    "<< /Length %d >>\nstream\n%s\nendstream" % (len(cmap), cmap),
    "<< /Type /FontDescriptor /FontName /Sans /Flags 4 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900 "
    "/Descent -200 /CapHeight 700 /StemV 80 >>",
]
out = b"%PDF-1.4\n"
offsets = []
for i, o in enumerate(objects):
    offsets.append(len(out))
    out += ("%d 0 obj\n%s\nendobj\n" % (i + 1, o)).encode("latin-1")
xref = len(out)
out += ("xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)).encode()
out += "".join("%010d 00000 n \n" % off for off in offsets).encode()
out += ("trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)).encode()
open(sys.argv[1], "wb").write(out)
