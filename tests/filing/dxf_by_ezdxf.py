#!/usr/bin/env python3
"""Reads the DXF text stream of the filing tests with ezdxf's own tag
loader and tag compiler and checks every item against the record layout
for the known inputs (written out here by hand, not taken from the
library): group codes, the number of items and their values.

usage: dxf_by_ezdxf.py <test_filing executable>
"""
import os
import subprocess
import sys
import tempfile

from ezdxf.lldxf.tagger import ascii_tags_loader, tag_compiler

ANY = object()  # a value the layout leaves to the writer (array reserves)


def seg3d():
    # (1, 2, 3) to (4, 6, 8): the start and the step to the end.
    return [(10, (1, 2, 3)), (10, (3, 4, 5))]


def arc2d(version):
    # centre (1, 2), reference vector (1, 0), radius 3, angles 0.5 to 2.5,
    # counter-clockwise; from drawing version 30 on the offset 0.5.
    items = [(10, (1, 2)), (10, (1, 0)), (40, 3), (40, 0.5), (40, 2.5), (70, 0)]
    return items + ([(40, 0.5)] if version >= 30 else [])


def arc3d(version):
    # centre (0, 0, 1), normal Z, reference X, radius 2, angles 0.25 to 3;
    # from version 30 on the offset 0.25.
    items = [(10, (0, 0, 1)), (10, (0, 0, 1)), (10, (1, 0, 0)), (40, 2), (40, 0.25), (40, 3)]
    return items + ([(40, 0.25)] if version >= 30 else [])


def plane():
    # normal reversed, origin (1, 2, 3), axes X and Y.
    return [(70, 1), (10, (1, 2, 3)), (10, (1, 0, 0)), (10, (0, 1, 0))]


def block():
    # no box; base (-1, 0, 2), directions (2, 0, 0), (0, 3, 0), (1, 1, 4).
    return [(70, 0), (10, (-1, 0, 2)), (10, (2, 0, 0)), (10, (0, 3, 0)), (10, (1, 1, 4))]


def nurb():
    # evaluation mode off, periodic flag false, degree 3; the knot vector
    # (tolerance 1e-9, 8 knots, its own reserve); no weights (a fresh
    # array: 0, 0, 8); four control points (4, 8, 8).
    items = [(70, 0), (70, 0), (90, 3), (40, 1e-9), (90, 8), (90, ANY), (90, ANY)]
    items += [(40, k) for k in (0, 0, 0, 0, 1, 1, 1, 1)]
    items += [(90, 0), (90, 0), (90, 8)]
    items += [(90, 4), (90, 8), (90, 8)]
    items += [(10, p) for p in ((0, 0, 0), (1, 2, 0), (3, 2, 1), (4, 0, 1))]
    return items


def composite():
    # two pieces, each its id (23, a 3D segment) and record: (0, 0, 0) to
    # (1, 0, 0), then (1, 0, 0) to (1, 2, 0).
    return [(90, 2), (90, 23), (10, (0, 0, 0)), (10, (1, 0, 0)),
            (90, 23), (10, (1, 0, 0)), (10, (0, 2, 0))]


def offset():
    # base: the segment (0, 0, 0) to (2, 0, 0); normal Z, distance 0.5, the
    # identity transformation row by row, parameter direction kept.
    items = [(90, 23), (10, (0, 0, 0)), (10, (2, 0, 0)), (10, (0, 0, 1)), (40, 0.5)]
    items += [(40, 1.0 if r == c else 0.0) for r in range(4) for c in range(4)]
    return items + [(70, 1)]


def expected():
    items = seg3d()
    for version in (29, 30):
        items += arc2d(version) + arc3d(version)
    return items + plane() + block() + nurb() + composite() + offset() + [(0, "EOF")]


def same(value, want):
    if want is ANY:
        return True
    if isinstance(want, tuple):
        return len(value) == len(want) and all(same(v, w) for v, w in zip(value, want))
    if isinstance(want, str):
        return value == want
    return abs(float(value) - want) <= 1e-15 * max(1.0, abs(want))


def main():
    exe = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "stream.dxf")
        env = dict(os.environ, ZYGE_DXF_STREAM=path)
        subprocess.run([exe, "--gtest_filter=DxfText.StreamReadsBack"], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        with open(path) as stream:
            tags = list(tag_compiler(ascii_tags_loader(stream)))
    want = expected()
    failures = []
    if len(tags) != len(want):
        failures.append(f"{len(tags)} items, expected {len(want)}")
    for i, (tag, (code, value)) in enumerate(zip(tags, want)):
        if tag.code != code or not same(tag.value, value):
            failures.append(f"item {i}: ({tag.code}, {tag.value!r}), expected ({code}, {value!r})")
    for f in failures[:20]:
        print(f)
    if failures:
        return 1
    print(f"{len(tags)} items as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
