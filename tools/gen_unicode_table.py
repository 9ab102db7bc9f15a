#!/usr/bin/env python3
"""Writes veko/src/veko/text/UnicodeTableData.cpp: the packed simple case
mappings and general categories of the characters assigned by Unicode 4.0.

Reads a current UnicodeData.txt and DerivedAge.txt (Debian: unicode-data) and
keeps only what Unicode 4.0 had: characters assigned by 4.0, mappings whose
target was assigned by 4.0, and the 4.0 categories of the few characters
whose category changed later. The build does not run this script; its output
is committed.

Usage: tools/gen_unicode_table.py [UnicodeData.txt DerivedAge.txt [out.cpp]]
"""

import os
import re
import sys

LIMIT = 0x2FA1E
CAT_PAGE = 128
DELTA_PAGE = 512

CATEGORY_BYTES = {
    "Cn": 0x00, "Lo": 0x10, "Lu": 0x11, "Ll": 0x12, "Lt": 0x13, "Lm": 0x14,
    "Mn": 0x21, "Mc": 0x22, "Me": 0x23, "No": 0x30, "Nl": 0x30, "Nd": 0x31,
    "Po": 0x40, "Pc": 0x41, "Pd": 0x42, "Ps": 0x43, "Pe": 0x44, "Pi": 0x45,
    "Pf": 0x46, "So": 0x50, "Sm": 0x51, "Sc": 0x52, "Sk": 0x53, "Zs": 0x61,
    "Zl": 0x62, "Zp": 0x63, "Cc": 0x71, "Cf": 0x72, "Cs": 0x73, "Co": 0x74,
}

# Categories that later versions changed, as Unicode 4.0.0 had them.
CATEGORY_4_0 = {
    0x00AA: "Ll", 0x00BA: "Ll",  # Lo since 6.1
    0x0294: "Ll",                # Lo since 4.1
    0x200B: "Zs",                # Cf since 4.0.1
    0x2183: "Nl",                # Lu since 5.0
    0xA015: "Lo",                # Lm since 4.1
}
for _cp in range(0x13A0, 0x13F5):  # Cherokee: Lu since 8.0
    CATEGORY_4_0[_cp] = "Lo"

AGES_4_0 = {"1.1", "2.0", "2.1", "3.0", "3.1", "3.2", "4.0"}


def read_assigned(age_path):
    assigned = set()
    for line in open(age_path, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        cps, age = [f.strip() for f in line.split(";")]
        if age not in AGES_4_0:
            continue
        if ".." in cps:
            a, b = [int(x, 16) for x in cps.split("..")]
        else:
            a = b = int(cps, 16)
        assigned.update(range(a, b + 1))
    return assigned


def read_data(data_path, assigned):
    cat = [0] * LIMIT
    lower = [0] * LIMIT
    upper = [0] * LIMIT
    title = [0] * LIMIT
    range_first = None
    for line in open(data_path, encoding="utf-8"):
        f = line.rstrip("\n").split(";")
        cp = int(f[0], 16)
        name = f[1]
        if name.endswith(", First>"):
            range_first = (cp, f[2])
            continue
        if name.endswith(", Last>"):
            # A range keeps its category at its first and last code point
            # only; its 4.0 end is the last code point that 4.0 assigned.
            first, category = range_first
            range_first = None
            if first not in assigned or first >= LIMIT:
                continue
            last = cp
            while last > first and last not in assigned:
                last -= 1
            for p in (first, last):
                if p < LIMIT:
                    cat[p] = CATEGORY_BYTES[category]
            continue
        if cp >= LIMIT or cp not in assigned:
            continue
        cat[cp] = CATEGORY_BYTES[CATEGORY_4_0.get(cp, f[2])]
        for field, table in ((12, upper), (13, lower), (14, title)):
            if f[field]:
                target = int(f[field], 16)
                if target in assigned:
                    table[cp] = target - cp
    return cat, lower, upper, title


def pages(values, size):
    """Distinct pages in order of first use, and the block-to-page index."""
    distinct = []
    seen = {}
    index = []
    for start in range(0, len(values), size):
        page = tuple(values[start:start + size])
        page = page + (0,) * (size - len(page))
        if page not in seen:
            seen[page] = len(distinct)
            distinct.append(page)
        index.append(seen[page])
    return distinct, index


def shared_pages(tables, size):
    distinct = []
    seen = {}
    indices = []
    for values in tables:
        index = []
        for start in range(0, len(values), size):
            page = tuple(values[start:start + size])
            page = page + (0,) * (size - len(page))
            if page not in seen:
                seen[page] = len(distinct)
                distinct.append(page)
            index.append(seen[page])
        indices.append(index)
    return distinct, indices


def run_length(values, width):
    """Runs of equal values: a lone value below 0x80 (first byte) stands for
    itself; 0xC0|n-1 for 1..64; 0x80|hi, lo for 65..16448; then the value
    most significant byte first."""
    out = bytearray()
    i = 0
    n = len(values)
    while i < n:
        v = values[i]
        j = i
        while j < n and values[j] == v and j - i < 16448:
            j += 1
        run = j - i
        vb = v.to_bytes(width, "big")
        if run == 1 and vb[0] < 0x80:
            out += vb
        elif run <= 64:
            out.append(0xC0 | (run - 1))
            out += vb
        else:
            r = run - 65
            out.append(0x80 | (r >> 8))
            out.append(r & 0xFF)
            out += vb
        i = j
    return bytes(out)


def c_array(name, data):
    lines = ["const uint8_t %s[%d] = {" % (name, len(data))]
    for k in range(0, len(data), 20):
        lines.append("    " + ", ".join("0x%02X" % b for b in data[k:k + 20]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    args = sys.argv[1:]
    data_path = args[0] if len(args) > 0 else "/usr/share/unicode/UnicodeData.txt"
    age_path = args[1] if len(args) > 1 else "/usr/share/unicode/DerivedAge.txt"
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_path = args[2] if len(args) > 2 else os.path.join(root, "veko/src/veko/text/UnicodeTableData.cpp")

    assigned = read_assigned(age_path)
    cat, lower, upper, title = read_data(data_path, assigned)

    cat_pages, cat_index = pages(cat, CAT_PAGE)
    delta_pages, (lower_index, upper_index, title_index) = shared_pages((lower, upper, title), DELTA_PAGE)
    deltas = [d for p in delta_pages for d in p]
    if min(deltas) < -16384 or max(deltas) > 16383:
        sys.exit("delta out of the 15-bit range")

    arrays = [
        ("categoryIndex", run_length(cat_index, 1)),
        ("categoryPages", run_length([b for p in cat_pages for b in p], 1)),
        ("lowerIndex", run_length(lower_index, 1)),
        ("upperIndex", run_length(upper_index, 1)),
        ("titleIndex", run_length(title_index, 1)),
        ("deltaPages", run_length([d & 0x7FFF for d in deltas], 2)),
    ]

    body = "\n\n".join(c_array(n, d) for n, d in arrays)
    text = """// Generated by tools/gen_unicode_table.py from the Unicode Character
// Database (characters assigned by Unicode 4.0): do not edit.
// %d category pages, %d delta pages, deltas %d to %d.

#include "veko/text/UnicodeTable.h"

namespace veko {

namespace {

%s

} // namespace

bool buildUnicodeTable() {
  return CUnicodeTable::build(0x%X, categoryIndex, sizeof categoryIndex, categoryPages, sizeof categoryPages,
                              lowerIndex, sizeof lowerIndex, upperIndex, sizeof upperIndex, titleIndex,
                              sizeof titleIndex, deltaPages, sizeof deltaPages, %d, %d);
}

} // namespace veko
""" % (len(cat_pages), len(delta_pages), min(deltas), max(deltas), body, LIMIT, len(cat_pages), len(delta_pages))
    with open(out_path, "w", encoding="utf-8") as fh:
        fh.write(text)
    print("%s: %d category pages, %d delta pages, deltas %d..%d, %d bytes packed"
          % (out_path, len(cat_pages), len(delta_pages), min(deltas), max(deltas),
             sum(len(d) for _, d in arrays)))


if __name__ == "__main__":
    main()
