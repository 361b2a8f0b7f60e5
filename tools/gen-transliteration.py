#!/usr/bin/python3
"""Prints the generated part of the code page 437 transliteration table.

For every Latin letter with marks, ligature, full-width form and typographic
space that code page 437 lacks, the nearest text it has: the letter with as
many of its marks as the code page keeps (U+01D8 ǘ gives ü), else its base
letters (U+1EC7 ệ gives e), else the compatibility form (ﬁ gives fi, ＡＢ
gives AB).  The hand-written entries in cp437_transliteration.cpp come first;
this table only fills in what follows mechanically from the character data.
Greek is not here: its letters are written in Latin letters through ICU, as
the other scripts' are, never as the code page's mathematical symbols.
Run: tools/gen-transliteration.py > src/platform/cp437_generated.inc (sorted by code point).
"""
import unicodedata

CP437 = set(bytes(range(0x80, 0x100)).decode('cp437')) | set(chr(c) for c in range(0x20, 0x7f))

RANGES = [(0x00A0, 0x024F), (0x1E00, 0x1EFF), (0x2000, 0x200A), (0x202F, 0x202F), (0x205F, 0x205F),
          (0x3000, 0x3000), (0xFB00, 0xFB06), (0xFF01, 0xFF5E), (0x2070, 0x209F), (0x2150, 0x215F)]


def fits(text):
    return text and all(c in CP437 for c in text)


def nearest(ch):
    nfd = unicodedata.normalize('NFD', ch)
    if len(nfd) > 1:
        # Drop marks from the end until what is left composes into the code page.
        for end in range(len(nfd) - 1, 0, -1):
            candidate = unicodedata.normalize('NFC', nfd[:end])
            if fits(candidate):
                return candidate
    nfkd = unicodedata.normalize('NFKD', ch)
    stripped = ''.join(c for c in nfkd if not unicodedata.combining(c))
    stripped = stripped.replace('\u2044', '/')
    if fits(stripped):
        return stripped
    return None


def main():
    for cp in sorted(c for lo, hi in RANGES for c in range(lo, hi + 1)):
        ch = chr(cp)
        category = unicodedata.category(ch)
        # Spacing accents are written by hand: their compatibility form is a blank.
        if ch in CP437 or category in ('Cn', 'Sk'):
            continue
        out = nearest(ch)
        if out is None or (out.isspace() and category != 'Zs'):
            continue
        # Octal escapes end after three digits, so a letter behind one stays a letter.
        code = ''.join('\\%03o' % b if b >= 0x80 or b < 0x20 else '\\' + chr(b) if b in (0x22, 0x5C) else chr(b)
                       for b in out.encode('cp437'))
        print('    {0x%04X, "%s"},  // %s' % (cp, code, unicodedata.name(ch, '')))


main()
