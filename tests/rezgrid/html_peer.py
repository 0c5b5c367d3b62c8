"""The HTML export's peer: reads a written table back as a browser would.

  html_peer.py xhtml FILE   parsed as XML (a document that is not well-formed
                            fails); one line per td
  html_peer.py html FILE    parsed as HTML in the charset its meta tag names
                            (Shift_JIS read as cp932); one line per td

A td's line is its text (a br element as CR, references resolved), and when
it holds a link, a tab and the link's address; \\, tab and line ends escaped.
"""
import html.parser
import re
import sys
import xml.etree.ElementTree as ET


def escape(s):
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def line(text, href):
    return escape(text) + ("\t" + escape(href) if href is not None else "")


def xhtml(path):
    root = ET.parse(path).getroot()
    out = []
    for td in root.iter("{http://www.w3.org/1999/xhtml}td"):
        text, href = [td.text or ""], None

        def walk(el):
            nonlocal href
            for child in el:
                tag = child.tag.split("}")[-1]
                if tag == "br":
                    text.append("\r")
                else:
                    if tag == "a":
                        href = child.get("href")
                    text.append(child.text or "")
                    walk(child)
                text.append(child.tail or "")

        walk(td)
        out.append(line("".join(text), href))
    return out


class Cells(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows, self.text, self.href = [], None, None

    def handle_starttag(self, tag, attrs):
        if tag == "td":
            self.text, self.href = [], None
        elif tag == "br" and self.text is not None:
            self.text.append("\r")
        elif tag == "a" and self.text is not None:
            self.href = dict(attrs).get("href")

    def handle_endtag(self, tag):
        if tag == "td":
            self.rows.append(line("".join(self.text), self.href))
            self.text = None

    def handle_data(self, data):
        if self.text is not None:
            self.text.append(data)


def plain(path):
    raw = open(path, "rb").read()
    m = re.search(rb'<meta charset="([^"]+)">', raw)
    charset = m.group(1).decode("ascii").lower() if m else "utf-8"
    parser = Cells()
    parser.feed(raw.decode("cp932" if charset == "shift_jis" else charset))
    parser.close()
    return parser.rows


if __name__ == "__main__":
    rows = xhtml(sys.argv[2]) if sys.argv[1] == "xhtml" else plain(sys.argv[2])
    sys.stdout.write("".join(r + "\n" for r in rows))
