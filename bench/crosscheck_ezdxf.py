#!/usr/bin/python3
"""Compares what dxfinfo --entities reads with what ezdxf (Debian python3-ezdxf) reads from the
same drawings: model-space POINT and TEXT entities, their layer, handle, coordinates and string.
A by-hand check, not part of the tests.

Usage: bench/crosscheck_ezdxf.py DXFINFO DRAWING...
"""
import subprocess
import sys

import ezdxf
from ezdxf import recover


def ours(dxfinfo, path):
    out = subprocess.run([dxfinfo, "--entities", path], capture_output=True, check=True).stdout
    rows = []
    for line in out.decode("utf-8").split("\n"):
        parts = line.split("\t")
        if parts[0] in ("POINT", "TEXT") and len(parts) >= 6:
            rows.append(parts)
    return rows


def unescape(text):
    return text.replace("\\n", "\n").replace("\\t", "\t").replace("\\\\", "\\")


def theirs(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception:  # noqa
        doc, _ = recover.readfile(path)
    rows = []
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "POINT":
            p = e.dxf.location
            rows.append((kind, e.dxf.layer, e.dxf.handle, (p.x, p.y, p.z), None, None))
        elif kind == "TEXT":
            ocs = e.ocs()
            pos = ocs.to_wcs(e.dxf.insert)
            justified = e.dxf.get("halign", 0) != 0 or e.dxf.get("valign", 0) != 0
            align = ocs.to_wcs(e.dxf.get("align_point", e.dxf.insert)) if justified else pos
            rows.append((kind, e.dxf.layer, e.dxf.handle, (pos.x, pos.y, pos.z), (align.x, align.y, align.z),
                         e.dxf.text))
    return rows


def close(a, b):
    return all(abs(x - y) <= 1e-9 * max(1.0, abs(x), abs(y)) for x, y in zip(a, b))


def compare(dxfinfo, path):
    a = ours(dxfinfo, path)
    b = theirs(path)
    problems = []
    if len(a) != len(b):
        problems.append("count %d vs ezdxf %d" % (len(a), len(b)))
    for mine, other in zip(a, b):
        kind, layer, handle = mine[0], unescape(mine[1]), mine[2]
        numbers = [float(v) for v in mine[3:6 if kind == "POINT" else 9]]
        if (kind, layer) != other[:2]:
            problems.append("type/layer %s/%s vs %s/%s" % (kind, layer, other[0], other[1]))
        if handle and handle.upper() != other[2].upper():
            problems.append("handle %s vs %s" % (handle, other[2]))
        if not close(numbers[:3], other[3]):
            problems.append("%s %s position %s vs %s" % (kind, handle, numbers[:3], other[3]))
        if kind == "TEXT":
            if not close(numbers[3:6], other[4]):
                problems.append("TEXT %s alignment %s vs %s" % (handle, numbers[3:6], other[4]))
            if unescape(mine[9]) != other[5]:
                problems.append("TEXT %s string %r vs %r" % (handle, unescape(mine[9]), other[5]))
    print("%-45s %6d entities  %s" % (path.split("/")[-1], len(a), "same" if not problems else
                                      "%d differences" % len(problems)))
    for p in problems[:8]:
        print("    " + p)
    return not problems


if __name__ == "__main__":
    ok = all([compare(sys.argv[1], p) for p in sys.argv[2:]])
    sys.exit(0 if ok else 1)
