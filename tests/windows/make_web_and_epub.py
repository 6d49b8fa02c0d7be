#!/usr/bin/env python3
"""Writes a small web page and an EPUB book of the same Chinese and English
text, for the Windows smoke test to convert with both builds."""
import sys
import zipfile

BODY = ("<h1>第一章　點字</h1><p>台灣的點字，&amp; braille for everyone.</p>"
        "<ol start=\"3\"><li>三</li><li>四</li></ol>"
        "<table><tr><td>甲</td><td>乙</td></tr></table>")

page, book = sys.argv[1], sys.argv[2]
with open(page, "w", encoding="utf-8") as out:
    out.write("<!DOCTYPE html><html><head><title>T</title><style>p{}</style></head><body>"
              + BODY + "<script>var x = '<p>no</p>';</script></body></html>")

XHTML = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
         "<head><title>T</title></head><body>{}</body></html>")
with zipfile.ZipFile(book, "w") as z:
    z.writestr("mimetype", "application/epub+zip", compress_type=zipfile.ZIP_STORED)
    z.writestr("META-INF/container.xml",
               "<?xml version=\"1.0\"?><container version=\"1.0\" "
               "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
               "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
               "</rootfiles></container>", compress_type=zipfile.ZIP_DEFLATED)
    z.writestr("OEBPS/b.xhtml", XHTML.format("<h2>第二章</h2><p>Second.</p>"), compress_type=zipfile.ZIP_DEFLATED)
    z.writestr("OEBPS/a.xhtml", XHTML.format(BODY), compress_type=zipfile.ZIP_DEFLATED)
    z.writestr("OEBPS/content.opf",
               "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
               "<manifest><item id=\"a\" href=\"a.xhtml\" media-type=\"application/xhtml+xml\"/>"
               "<item id=\"b\" href=\"b.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
               "<spine><itemref idref=\"a\"/><itemref idref=\"b\"/></spine></package>",
               compress_type=zipfile.ZIP_DEFLATED)
