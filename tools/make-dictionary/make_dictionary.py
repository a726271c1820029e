#!/usr/bin/env python3
"""Writes the character code dictionary (src/resources/mywb.txt) from the Unihan
data of Debian's unicode-data package.

Each line, in GBK with CR LF: simplified form (2 bytes), traditional form
(2 bytes), then "①" full pinyin, "②" five-stroke code, "③" pinyin initial,
"④" first five-stroke letter. The program takes a character's initial from the
first line that names it, so the readings listed for each character are chosen
to make that first line carry the initial people type for it.

Run: python3 tools/make-dictionary/make_dictionary.py [--unihan DIR] [--out FILE] [--choices]
"""

import argparse
import bz2
import collections
import os
import sys
import unicodedata

UNIHAN_DIR = "/usr/share/unicode"
FILES = ("Unihan_Readings.txt", "Unihan_OtherMappings.txt", "Unihan_Variants.txt", "Unihan_IRGSources.txt")

# Modern dictionaries first: the 2013 general-use list, then the 1983 contemporary
# dictionary. The historical dictionary (kHanyuPinyin) lists archaic readings no
# one types, so it is only a last resort, after the customary reading.
MODERN_KEYS = ("kTGHZ2013", "kXHC1983")

# Where the customary reading is not what people type in names of people,
# places and companies.
PRIMARY_OVERRIDES = {
    "长": "CHANG",  # 长城, 长沙, 长春, 长江: cháng far outweighs zhǎng in names
}

# Line order inside a character, where it is not alphabetical.
ORDER_OVERRIDES = {
    "说": ["SHUO", "SHUI", "YUE"],
}

# Five-stroke codes are carried only for a few rows; nothing reads them.
WUBI = {"吖": "KUH", "爱": "EP", "行": "TF"}

MARKS = ("①", "②", "③", "④")

# Where a character without a reading of its own takes one from, in order.
VARIANT_KEYS = ("kZVariant", "kSemanticVariant", "kSpecializedSemanticVariant", "kSpoofingVariant",
                "kTraditionalVariant", "kSimplifiedVariant")


def read_unihan(directory):
    fields = collections.defaultdict(dict)
    for name in FILES:
        path = os.path.join(directory, name)
        opener = open
        if not os.path.exists(path):
            path += ".bz2"
            opener = bz2.open
        with opener(path, "rt", encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                code, key, value = line.rstrip("\n").split("\t", 2)
                fields[int(code[2:], 16)][key] = value
    return fields


def toneless(reading):
    """ā → A, lǜ → LV (the ü written as V, as pinyin keyboards do)."""
    decomposed = unicodedata.normalize("NFD", reading.strip())
    kept = "".join(ch for ch in decomposed if unicodedata.category(ch) != "Mn" or ch == "\u0308")
    return kept.replace("u\u0308", "v").replace("U\u0308", "V").upper()


def readings_of(entry, keys):
    out = []
    for key in keys:
        for item in entry.get(key, "").split():
            for reading in item.split(":")[-1].split(","):
                r = toneless(reading)
                if r and r not in out:
                    out.append(r)
    return out


def pinlu_most_frequent(entry):
    best, best_count = None, -1
    for item in entry.get("kHanyuPinlu", "").split():
        reading, count = item.rstrip(")").split("(")
        if int(count) > best_count:
            best, best_count = toneless(reading), int(count)
    return best


def is_bare_radical(entry):
    """A radical form standing alone: nothing added to the radical, and no
    modern dictionary gives it a reading (亻, 氵, 扌, 钅, ...)."""
    if any(key in entry for key in MODERN_KEYS):
        return False
    return all(rs.split(".")[1] == "0" for rs in entry.get("kRSUnicode", "x.1").split())


class Choice:
    def __init__(self, char, listed, primary, all_readings, why):
        self.char = char
        self.listed = listed
        self.primary = primary
        self.all_readings = all_readings
        self.why = why


def choose_readings(char, entry):
    """The readings to list for a character, in line order, and why."""
    modern = []
    for key in MODERN_KEYS:
        modern = readings_of(entry, [key])
        if modern:
            break
    customary = toneless(entry["kMandarin"].split()[0]) if "kMandarin" in entry else None
    if not modern:
        modern = [customary] if customary else readings_of(entry, ["kHanyuPinyin"])[:1]
    frequent = pinlu_most_frequent(entry)

    why = ""
    if char in PRIMARY_OVERRIDES:
        primary = PRIMARY_OVERRIDES[char]
        why = "override"
    elif customary in modern:
        primary = customary
    elif frequent in modern:
        primary = frequent
        why = "customary reading %s not in modern dictionaries; most frequent" % customary
    else:
        primary = sorted(modern)[0]
        why = "customary reading %s not in modern dictionaries" % customary

    # A reading sorting before the primary one would give its own initial to
    # the character, so it is left out unless it shares the initial.
    listed = sorted(r for r in modern if r >= primary or r[0] == primary[0])
    if char in ORDER_OVERRIDES:
        listed = [r for r in ORDER_OVERRIDES[char] if r in listed]
    if frequent and frequent in modern and frequent[0] != primary[0] and not why:
        why = "most frequent reading %s has another initial" % frequent
    assert listed and min(listed)[0] == primary[0], char
    return Choice(char, listed, primary, modern, why)


def traditional_of(char, entry, gb2312):
    """One traditional form GBK can hold; a form outside GB2312 is preferred
    because one inside is found through its own line anyway."""
    variants = [chr(int(v[2:], 16)) for v in entry.get("kTraditionalVariant", "").split()]
    variants = [v for v in variants if v != char and gbk_pair(v)]
    outside = [v for v in variants if v not in gb2312]
    if outside:
        return outside[0]
    return variants[0] if variants else char


def has_reading(entry):
    return any(k in entry for k in MODERN_KEYS + ("kMandarin", "kHanyuPinyin"))


def gbk_pair(char):
    try:
        return len(char.encode("gbk")) == 2
    except UnicodeEncodeError:
        return False


def other_rows():
    """The 126 rows for digits, letters and punctuation."""
    rows = []
    for c in "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ":
        rows.append((c, c))
    for c in "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ":
        rows.append((chr(ord(c) + 0xFEE0), c))
    for wide, ascii_form in zip("（）＝－＋／＼", "()=-+/\\"):
        rows.append((wide, ascii_form))
    for c in "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~":
        rows.append((c, c))
    for c in "。，、“”：！？；‘’《》【】":
        rows.append((c, c))
    assert len(rows) == 126, len(rows)
    return rows


def line(simplified, traditional, full, wubi, initial):
    def cell(c):
        return c if len(c.encode("gbk")) == 2 else c + " "

    return "%s%s%s%s%s%s%s%s%s%s" % (
        cell(simplified), cell(traditional), MARKS[0], full, MARKS[1], wubi, MARKS[2], initial, MARKS[3], wubi[:1])


def build(fields):
    gb2312 = {chr(c) for c, e in fields.items() if "kGB0" in e}
    radicals = sorted((c for c in gb2312 if is_bare_radical(fields[ord(c)])), key=lambda c: fields[ord(c)]["kGB0"])
    chars = sorted(gb2312 - set(radicals))

    choices = {c: choose_readings(c, fields[ord(c)]) for c in chars}

    def strokes(c):
        return int(fields[ord(c)].get("kTotalStrokes", "99").split()[0])

    traditional = {c: traditional_of(c, fields[ord(c)], gb2312) for c in chars}
    # The rest of GBK: characters with a reading that no line reaches yet (as a
    # simplified form or as the traditional form of one), such as the 喆, 堃,
    # 赟, 玥 and 垚 of people's names. A character reached already keeps the
    # line that reaches it, so no code of a text changes but those that had
    # none.
    reached = set(chars) | set(traditional.values())
    more = sorted(chr(c) for c, e in fields.items()
                  if chr(c) not in reached and gbk_pair(chr(c)) and not is_bare_radical(e) and has_reading(e))
    for c in more:
        choices[c] = choose_readings(c, fields[ord(c)])
        traditional[c] = c
    chars = chars + more
    chars.sort(key=lambda c: (choices[c].listed[0], strokes(c), ord(c)))

    lines = []
    for c in chars:
        trad = traditional[c]
        for reading in choices[c].listed:
            lines.append(line(c, trad, reading, WUBI.get(c, ""), reading[0]))
    chinese = len(lines)
    for c, code in other_rows():
        lines.append(line(c, c, code, code, code))
    lines.append("  ① ② ③ ④ ")
    return lines, chinese, chars, radicals, choices, more


def more_readings(chars, choices):
    """Characters of the dictionary whose modern readings include some that
    its lines leave out (to keep the first line's initial): a line each, the
    character, a tab and those readings, by code point. Searches take them as
    other ways to type the character: 重 CHONG, 行 HANG."""
    out = []
    for c in sorted(chars):
        extra = [r for r in choices[c].all_readings if r not in choices[c].listed]
        if extra:
            out.append("%s\t%s" % (c, " ".join(extra)))
    return out


def beyond_gbk(fields):
    """Characters GBK cannot hold that have a reading (𠮷 and the extension
    blocks): a line each, the character, a tab and its reading, by code point."""
    out = []
    for c, e in sorted(fields.items()):
        ch = chr(c)
        if gbk_pair(ch) or is_bare_radical(e) or not unicodedata.category(ch).startswith("L"):
            continue
        if has_reading(e):
            out.append("%s\t%s" % (ch, choose_readings(ch, e).listed[0]))
            continue
        # A form without a reading of its own reads as the character it is a
        # variant of: 𠮷 as 吉.
        for key in VARIANT_KEYS:
            variants = [int(v[2:].split("<")[0], 16) for v in e.get(key, "").split()]
            read = [v for v in variants if v in fields and has_reading(fields[v])]
            if read:
                out.append("%s\t%s" % (ch, choose_readings(chr(read[0]), fields[read[0]]).listed[0]))
                break
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--unihan", default=UNIHAN_DIR, help="folder of the Unihan_*.txt(.bz2) files")
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "src", "resources", "mywb.txt"))
    parser.add_argument("--beyond", default=os.path.join(here, "..", "..", "src", "resources", "beyond_gbk.txt"))
    parser.add_argument("--more", default=os.path.join(here, "..", "..", "src", "resources", "more_readings.txt"))
    parser.add_argument("--choices", action="store_true", help="list the characters whose initial was a choice")
    args = parser.parse_args()

    fields = read_unihan(args.unihan)
    lines, chinese, chars, radicals, choices, more = build(fields)
    data = "".join(l + "\r\n" for l in lines).encode("gbk")
    with open(args.out, "wb") as f:
        f.write(data)
    extra = more_readings(chars, choices)
    with open(args.more, "wb") as f:
        f.write("".join(l + "\n" for l in extra).encode("utf-8"))
    beyond = beyond_gbk(fields)
    with open(args.beyond, "wb") as f:
        f.write("".join(l + "\n" for l in beyond).encode("utf-8"))

    several = [c for c in chars if len(choices[c].listed) > 1]
    mixed = [c for c in several if len({r[0] for r in choices[c].listed}) > 1]
    print("%s: %d bytes, %d lines" % (os.path.relpath(args.out), len(data), len(lines)))
    print("Chinese: %d lines, %d characters, %d with extra lines, %d of them with other initials"
          % (chinese, len(chars), len(several), len(mixed)))
    print("bare radicals left out (%d): %s" % (len(radicals), "".join(radicals)))
    print("GBK characters beyond GB2312 with lines of their own: %d" % len(more))
    print("%s: %d characters GBK cannot hold, with their readings" % (os.path.relpath(args.beyond), len(beyond)))
    print("%s: %d characters with readings their lines leave out" % (os.path.relpath(args.more), len(extra)))
    if args.choices:
        dropped = [c for c in chars
                   if {r[0] for r in choices[c].all_readings} - {choices[c].primary[0]}
                   and min(choices[c].all_readings)[0] != choices[c].primary[0]]
        print("initial differs from the alphabetically first modern reading (%d):" % len(dropped))
        for c in dropped:
            print("  %s %s  (dictionaries: %s)" % (c, choices[c].primary, " ".join(choices[c].all_readings)))
        print("other choices:")
        for c in chars:
            if choices[c].why:
                print("  %s %s  %s" % (c, " ".join(choices[c].listed), choices[c].why))
    return 0


if __name__ == "__main__":
    sys.exit(main())
