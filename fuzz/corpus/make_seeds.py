#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz corpora (the files named seed_*).

The encoding mirrors fuzz/fuzz_input.h: a byte; an integer in [lo, hi] as
one byte (v - lo) for spans up to 256; a flag as one byte; a real number as
an index into the table of FuzzInput::kTable, or 0x80 and eight
little-endian bytes. Each seed follows the harness's reading order. Run
from anywhere; the files land next to this script.
"""
import math
import os
import struct

TABLE = [0.0, 1.0, -1.0, 0.5, 2.0, 3.0, -2.0, 0.25, 10.0, 100.0, math.pi, 2 * math.pi,
         math.pi / 2, 1e-9, 1e-6, 1e-3, 1e3, 1e6, 1e9, 1e-12, 1e-300, 1e300, math.inf,
         -math.inf, math.nan, 5e-324, -0.0, 7e-7, 2e5, 8e6, -16.0, 0.1]


class Enc:
    def __init__(self):
        self.b = bytearray()

    def byte(self, v):
        self.b.append(v & 0xFF)
        return self

    def rng(self, v, lo, hi):
        assert lo <= v <= hi and hi - lo < 256
        return self.byte(v - lo)

    def flag(self, f):
        return self.byte(1 if f else 0)

    def real(self, x):
        for i, t in enumerate(TABLE):
            if (t == x and math.copysign(1, t) == math.copysign(1, x)) or (
                    math.isnan(t) and math.isnan(x)):
                return self.byte(i)
        self.byte(0x80)
        self.b += struct.pack('<d', x)
        return self

    def point(self, p):
        for c in p:
            self.real(c)
        return self


# ---- Curves (fuzz_curves.h) -------------------------------------------------
def line(e, base, d, kind=0):  # kind 0 line, 1 ray, 2 bounded by direction, 3 two points
    return e.rng(0, 0, 3).point(base).point(d).rng(kind, 0, 3)


def circle(e, centre, normal, r):
    return e.rng(1, 0, 3).point(centre).rng(0, 0, 2).point(normal).real(r)


def ellipse(e, centre, major, minor, r1, r2, a0, a1):
    e.rng(1, 0, 3).point(centre).rng(1, 0, 2).point(major).point(minor)
    return e.real(r1).real(r2).real(a0).real(a1)


def nurb(e, degree, form, knots, points, weights=None, tol=1e-9, running=False, periodic=False):
    """form: 0 m = n + degree + 1, 1 m = n + 1, 2 m = n, 3 raw m."""
    e.rng(2, 0, 3)
    return nurb_body(e, degree, form, knots, points, weights, tol, running, periodic)


def nurb_body(e, degree, form, knots, points, weights=None, tol=1e-9, running=False,
              periodic=False):
    e.rng(degree, 1, 6).rng(len(points), 1, 12).rng(form, 0, 3)
    if form == 3:
        e.rng(len(knots), 0, 20)
    e.flag(running)
    for k in knots:
        e.real(k)
    for p in points:
        e.point(p)
    e.flag(weights is not None)
    for w in weights or []:
        e.real(w)
    return e.real(tol).flag(periodic)


def polyline(e, points, closed=False):
    e.rng(3, 0, 3).rng(len(points), 0, 16)
    for p in points:
        e.point(p)
    return e.flag(closed)


def simple(e):  # makeCurve choosing a simple curve
    return e.rng(0, 0, 4)


def composite(e, n):  # makeCurve choosing a composite of n pieces
    return e.rng(4, 0, 4).rng(n, 0, 4)


# ---- Targets -----------------------------------------------------------------
seeds = {}


def curve_int_pair(name, first, second, ops=((0, False), (0, True)), lift=None):
    e = Enc()
    first(e)
    second(e)
    e.flag(lift is not None)
    if lift is not None:
        e.real(lift[0]).point(lift[1]).point(lift[2])
    e.rng(0, 0, 3)  # default tolerance
    e.flag(False)  # normal +z
    e.rng(len(ops), 1, 4)
    for op, swapped in ops:
        e.flag(swapped).rng(op, 0, 2)
        if op == 2:
            e.real(0.0)
    seeds[('curve_int', name)] = e.b


unit_circle = lambda e: circle(simple(e), (0, 0, 0), (0, 0, 1), 1.0)
curve_int_pair('slow_line_circle', lambda e: line(simple(e), (0.5, 0, 0), (0, 1e-9, 0)),
               unit_circle)
curve_int_pair('slow_line_nurb_parabola',
               lambda e: line(simple(e), (0.25, 0, 0), (0, 1e-9, 0)),
               lambda e: nurb(simple(e), 2, 0, [0, 0, 0, 1, 1, 1],
                              [(-1, 1, 0), (0, -1, 0), (1, 1, 0)]))
for r in (2e5, 8e6):
    curve_int_pair('line_big_circle_%g' % r, lambda e, r=r: line(simple(e), (0.5 * r, -2 * r, 0),
                                                                 (0.1, 1, 0)),
                   lambda e, r=r: circle(simple(e), (0, 0, 0), (0, 0, 1), r))
end = (math.pi * math.cos(1.0), math.pi * math.sin(1.0), 0.0)
curve_int_pair('tiny_circle_at_arc_end', lambda e: circle(simple(e), end, (0, 0, 1), 7e-7),
               lambda e: ellipse(simple(e), (0, 0, 0), (1, 0, 0), (0, 1, 0), math.pi, math.pi,
                                 0.0, 1.0))
curve_int_pair('tiny_circles_far', lambda e: circle(simple(e), (1e7, 1e7, 0), (0, 0, 1), 1e-6),
               lambda e: circle(simple(e), (1e7 + 1e-6, 1e7, 0), (0, 0, 1), 1e-6))
curve_int_pair('arc_centre_at_inf', lambda e: circle(simple(e), (math.inf, -16, 0), (0, 0, 1), 2),
               lambda e: line(simple(e), (0, 0, 0), (1, 0, 0)), ops=((0, False), (1, True)))
curve_int_pair('polyline_vertex_at_inf',
               lambda e: polyline(simple(e), [(0, 0, 0), (math.inf, 1, 0), (2, 0, 0)]),
               unit_circle, ops=((1, False), (0, True), (1, True)))
curve_int_pair('composites_lifted',
               lambda e: (line(composite(e, 2), (0, 0, 0), (1, 0, 0), 2),
                          circle(e, (2, 0, 0), (0, 0, 1), 1.0), e.flag(False)),
               lambda e: nurb(simple(e), 3, 0, [0, 0, 0, 0, 1, 1, 1, 1],
                              [(0, -1, 0), (1, 2, 0), (2, -2, 0), (3, 1, 0)]),
               ops=((0, False), (1, True), (2, False)), lift=(0.5, (1, 0, 0), (0, 0, 0)))


def nurbs_seed(name, body, edits=(), ops=(), tail=None):
    e = Enc()
    body(e)
    e.rng(len(edits), 0, 4)
    for edit in edits:
        edit(e)
    e.rng(0, 0, 3)  # default tolerance
    e.rng(max(len(ops), 1), 1, 6)
    for op in ops:
        op(e)
    if tail:
        tail(e)
    seeds[('nurbs', name)] = e.b


def nurbs_tail(segment=None, deviation=None, reset=None, span_range=(0, 0)):
    """Intersection with a segment (two points) or, for segment 'self', with
    the curve itself; then a discrete spline of the deviation."""
    def write(e):
        e.flag(segment is not None)
        if segment is not None:
            e.rng(0, 0, 3)  # default tolerance
            e.flag(segment != 'self')
            if segment != 'self':
                e.point(segment[0]).point(segment[1])
        e.flag(deviation is not None)
        if deviation is not None:
            e.real(deviation).flag(reset is not None)
            if reset is not None:
                e.real(reset)
            e.rng(span_range[0], -2, 14).rng(span_range[1], -2, 14)
    return write


def raw_param(t):
    return lambda e: e.flag(True).real(t)


def op_length(a, b, tol=1e-10):
    return lambda e: (e.rng(3, 0, 7), raw_param(a)(e), raw_param(b)(e), e.real(tol))


def op_param_at_length(datum, length, forward=True, tol=1e-10):
    return lambda e: (e.rng(4, 0, 7), raw_param(datum)(e), e.real(length), e.flag(forward),
                      e.real(tol))


def op_closest(p):
    return lambda e: (e.rng(1, 0, 7), e.point(p))


def op_sample(a, b, eps):
    return lambda e: (e.rng(5, 0, 7), raw_param(a)(e), raw_param(b)(e), e.real(eps),
                      e.flag(False))


cubic_knots = [0, 0, 0, 0, 1, 1, 1, 1]
line_pts = [(0, 0, 0), (1, 0, 0), (2, 0, 0), (3, 0, 0)]
nurbs_seed('negative_knot_tolerance',
           lambda e: nurb_body(e, 3, 0, cubic_knots, line_pts, tol=-1.0),
           ops=[op_length(0, 1), op_param_at_length(0, 1.5)])
nurbs_seed('control_points_near_1e300',
           lambda e: nurb_body(e, 3, 0, cubic_knots,
                               [(0, 0, 0), (1e300, 0, 0), (-1e300, 1e300, 0), (1e300, 1e300, 0)]),
           ops=[op_param_at_length(0, 1.0), op_length(0, 1)])
nurbs_seed('control_point_set_to_minus_inf',
           lambda e: nurb_body(e, 3, 0, cubic_knots, line_pts),
           edits=[lambda e: e.rng(0, 0, 3).rng(2, -1, 12).point((-math.inf, 0, 0)),
                  lambda e: e.rng(1, 0, 3).rng(4, -1, 20).real(math.inf)],
           ops=[op_length(0, 1), op_param_at_length(0, 1.0)])
nurbs_seed('rational_segments_far_out',
           lambda e: nurb_body(e, 1, 0, [0, 0, 1, 2, 3, 3],
                               [(1e5, 2e9, 0), (2e9, 1e5, 0), (-2e9, 1e5, 0), (1e5, -2e9, 0)],
                               weights=[1, 3, 0.5, 2]),
           ops=[op_sample(0, 3, 1e-9), op_sample(0, 3, 1e-12)])
nurbs_seed('two_point_periodic_quadratic',
           lambda e: nurb_body(e, 2, 1, [0, 1, 2], [(1e6, 0, 0), (0, 1e6, 0)]),
           ops=[op_closest((5e5, 5e5, 0)), op_closest((0, 0, 0))])
nurbs_seed('knot_insertion',
           lambda e: nurb_body(e, 3, 0, cubic_knots, [(0, 0, 0), (1, 2, 0), (2, -2, 0), (3, 0, 1)]),
           edits=[lambda e: e.rng(2, 0, 3).flag(True).real(0.5).rng(3, -1, 8),
                  lambda e: e.rng(2, 0, 3).flag(True).real(0.25).rng(8, -1, 8)],
           ops=[op_length(0, 1), op_closest((1, 1, 1))])

# (t^2, t^3) over [-1, 1] with a knot at its cusp t = 0, crossed at the cusp.
nurbs_seed('cusp_crossed_at_the_cusp',
           lambda e: nurb_body(e, 3, 0, [-1, -1, -1, -1, 1, 1, 1, 1],
                               [(1, -1, 0), (-1 / 3, 1, 0), (-1 / 3, -1, 0), (1, 1, 0)]),
           edits=[lambda e: e.rng(2, 0, 3).flag(True).real(0.0).rng(1, -1, 8)],
           ops=[op_closest((0, 0, 0))],
           tail=nurbs_tail(segment=((-1, 0, 0), (2, 0, 0)), deviation=1e-3, reset=0.1,
                           span_range=(1, 0)))
# A doubled control point of a degree-1 curve: a standing span, cusps at its
# knots; the curve against itself, then gridded.
nurbs_seed('standing_span_against_itself',
           lambda e: nurb_body(e, 1, 0, [0, 0, 1, 2, 3, 4, 4],
                               [(0, 0, 0), (2, 2, 0), (2, 2, 0), (2, 0, 0), (0, 2, 0)]),
           ops=[op_closest((1, 1, 0))],
           tail=nurbs_tail(segment='self', deviation=1e-6, span_range=(-2, 14)))



def nurbs_reshape_seed(name, body, steps):
    """A curve with no edits and one closest-point query, then the reshaping steps."""
    e = Enc()
    body(e)
    e.rng(0, 0, 4)
    e.rng(0, 0, 3)
    e.rng(1, 1, 6)
    op_closest((1, 1, 1))(e)
    e.rng(0, 0, 3)  # default tolerance
    e.rng(len(steps), 1, 6)
    for step in steps:
        step(e)
    seeds[('nurbs', name)] = e.b


def step(case, old=False):
    return lambda e: e.flag(old).rng(case, 0, 9)


def step_offset(d, ranges, old=False):
    return lambda e: (step(9, old)(e), e.real(d), e.flag(True), e.flag(ranges))


nurbs_reshape_seed('close_open_both_rules',
                   lambda e: nurb_body(e, 3, 0, [0, 0, 0, 0, 1, 2, 2, 2, 2],
                                       [(0, 0, 0), (1, 2, 0), (3, 2, 0), (4, 0, 0), (2, -1, 0)]),
                   [step(0), step(1, True), step(0, True), step(2), step(1)])
nurbs_reshape_seed('duplicate_end_points',
                   lambda e: nurb_body(e, 3, 0, cubic_knots,
                                       [(0, 0, 0), (0, 0, 0), (0, 0, 0), (3, 1, 0)]),
                   [lambda e: (step(3)(e), e.flag(True)), step(4), step_offset(0.5, True)])
nurbs_reshape_seed('fit_edits',
                   lambda e: nurb_body(e, 1, 0, [0, 0, 1, 1], [(0, 0, 0), (1, 0, 0)]),
                   [lambda e: (step(5)(e), e.rng(5, 0, 8),
                               [e.point(p) for p in [(0, 0, 0), (1, 2, 0), (3, 3, 1), (5, 1, 0),
                                                     (6, 2, 2)]],
                               e.point((0, 0, 0)), e.point((0, 0, 0)), e.rng(3, 0, 5),
                               e.rng(0, 0, 3)),
                    lambda e: (step(6)(e), e.rng(0, -1, 10), e.point((-1, 1, 0))),
                    lambda e: (step(7)(e), e.rng(5, -1, 10)),
                    lambda e: (step(8)(e), e.flag(True), e.rng(0, 0, 5)),
                    step(1)])
nurbs_reshape_seed('hairline_seam_offset',
                   lambda e: nurb_body(e, 3, 0, [0, 0, 0, 0, 1, 2, 3, 3, 3, 3],
                                       [(0, 0, 0), (2, 0, 0), (3, 2, 0), (0, 3, 0), (-1.6, 1e-8, 0),
                                        (0, 0, 0)]),
                   [step_offset(-0.5, True), step_offset(2.0, True), step(1), step(0)])


def fit_points(e, pts):  # every point raw
    e.rng(len(pts), 0, 12)
    for p in pts:
        e.rng(0, 0, 2).point(p)
    return e


def fit_seed(name, body, edits=(), ops=()):
    e = Enc()
    body(e)
    e.rng(len(edits), 0, 3)
    for edit in edits:
        e.rng(edit, 0, 3)
    e.rng(0, 0, 3)  # default tolerance
    e.rng(max(len(ops), 1), 1, 6)
    for op in ops:
        op(e)
    seeds[('fit', name)] = e.b


wave = [(0, 0, 0), (1, 1, 0), (2, 0, 0), (3, -1, 0), (4, 0, 0)]
fit_seed('cubic_end_tangents',
         lambda e: (fit_points(e, wave).real(1e-10).rng(0, 0, 5).point((1, 0, 0)).point((0, 1, 0)),
                    e.flag(True).flag(True).rng(0, 0, 4)),
         edits=[0, 2], ops=[op_length(0, 1), op_closest((2, 2, 0))])
fit_seed('repeated_point_hermite',
         lambda e: (fit_points(e, [(0, 0, 0), (0, 0, 0), (1, 0, 0)]).real(1e-10).rng(2, 0, 5),
                    e.rng(0, 0, 1), e.rng(0, 0, 3), [e.point((1, 0, 0)) for _ in range(3)],
                    e.flag(False).rng(2, 0, 3)),
         ops=[op_length(0, 1)])
fit_seed('periodic_one_tangent_short',
         lambda e: (fit_points(e, wave[:4]).real(1e-10).rng(3, 0, 5), e.rng(1, 0, 1),
                    e.rng(1, 0, 4), [e.point((0, 1, 0)) for _ in range(3)],
                    e.flag(True).rng(0, 0, 3).flag(True).rng(0, -1, 1),
                    [e.real(1.0) for _ in range(4)],
                    e.real(1e-9)),
         ops=[op_closest((1, 1, 0))])
fit_seed('global_quintic_periodic',
         lambda e: (fit_points(e, wave + [(5, 2, 1), (6, 0, 0)]).real(1e-10).rng(4, 0, 5),
                    e.rng(5, -1, 12).flag(True)),
         edits=[1], ops=[op_length(0, 1), op_param_at_length(0, 2.0)])
fit_seed('sampled_from_arc',
         lambda e: (fit_points(e, []).real(1e-10).rng(5, 0, 5), e.rng(1, 0, 3),
                    e.point((0, 0, 0)).rng(0, 0, 2).point((0, 0, 1)).real(2.0), e.real(1e-6)),
         edits=[0, 3], ops=[op_length(0, 1), op_closest((0, 3, 0))])

def arc_seed(name, body, ops):
    e = Enc()
    body(e)
    e.rng(0, 0, 3)
    e.rng(len(ops), 1, 6)
    for op in ops:
        op(e)
    seeds[('arc', name)] = e.b


arc_seed('closest_from_infinite_point',
         lambda e: e.point((0, 0, 0)).rng(0, 0, 2).point((0, 0, 1)).real(1.0),
         [op_closest((math.inf, 0, 0)), op_closest((math.nan, 1, 0))])
arc_seed('many_turns',
         lambda e: e.point((0, 0, 0)).rng(1, 0, 2).point((1, 0, 0)).point((0, 1, 0)).real(
             2.0).real(1.0).real(-16.0).real(1e3),
         [op_length(-16, 1e3), op_param_at_length(0, 100.0), op_sample(-16, 1e3, 1e-3)])
arc_seed('three_points', lambda e: e.point((0, 0, 0)).rng(2, 0, 2).point((1, 1, 0)).point(
    (2, 0, 0)), [op_closest((1, 0, 0)), op_length(0, 1)])


def composite_seed(name, pieces, ops, tail=None):
    e = Enc()
    e.rng(len(pieces), 0, 4)
    for p in pieces:
        p(e)
    e.flag(False)
    e.rng(0, 0, 3)
    e.rng(len(ops), 1, 6)
    for op in ops:
        op(e)
    if tail is not None:
        tail(e)
    seeds[('composite', name)] = e.b


composite_seed('line_arc_nurb_chain',
               [lambda e: line(e, (0, 0, 0), (1, 0, 0), 2),
                lambda e: ellipse(e, (1, 1, 0), (0, -1, 0), (1, 0, 0), 1, 1, 0, math.pi / 2),
                lambda e: nurb(e, 2, 0, [0, 0, 0, 1, 1, 1], [(2, 1, 0), (3, 1, 0), (3, 2, 0)])],
               [op_length(0, 3), op_param_at_length(0.5, 2.0), op_closest((2, 0, 0)),
                op_sample(0, 3, 1e-3)])
composite_seed('polyline_vertex_at_inf',
               [lambda e: polyline(e, [(0, 0, 0), (1, 0, 0)]),
                lambda e: polyline(e, [(1, 0, 0), (math.inf, 0, 0)])],
               [op_length(0, 2), op_closest((0, 1, 0))])


def composite_int_seed(name, pieces, other, int_ops):
    def tail(e):
        other(e)
        e.rng(0, 0, 3)  # default tolerance
        e.flag(False)  # normal +z
        e.rng(len(int_ops), 1, 4)
        for op in int_ops:
            op(e)
    composite_seed(name, pieces, [op_length(0, 1)], tail)


# Two chains crossing where both have a joint, intersected both ways, over
# their intervals and against themselves.
composite_int_seed('crossing_at_joints',
                   [lambda e: line(e, (-1, -0.2, 0), (1, 0.2, 0), 2),
                    lambda e: line(e, (0, 0, 0), (1, -0.3, 0), 2)],
                   lambda e: (line(composite(e, 2), (-0.2, -1, 0), (0.2, 1, 0), 2),
                              line(e, (0, 0, 0), (0.3, 1, 0), 2), e.flag(False)),
                   [lambda e: e.rng(0, 0, 3), lambda e: e.rng(1, 0, 3),
                    lambda e: e.rng(2, 0, 3).flag(True).flag(True),
                    lambda e: e.rng(3, 0, 3).flag(True).flag(True)])


def numerics_seed(name, coeffs, tol, tail):
    e = Enc()
    e.rng(len(coeffs) - 1, 0, 10)
    for c in coeffs:
        e.real(c)
    e.real(tol)
    tail(e)
    seeds[('numerics', name)] = e.b


numerics_seed('simpson_walk_over_pole', [0.0], 1e-10,
              lambda e: e.rng(4, 0, 5).rng(1, 0, 4).real(1.0).real(-1.0).real(1.0).rng(2, 0, 2)
              .real(0.1).rng(0, 0, 1).rng(25, 0, 30))
numerics_seed('quadra_over_pole', [0.0], 1e-10,
              lambda e: e.rng(4, 0, 5).rng(1, 0, 4).real(1.0).real(-1.0).real(1.0).rng(0, 0, 2))
numerics_seed('romberg_sqrt_end', [0.0], 1e-12,
              lambda e: e.rng(4, 0, 5).rng(2, 0, 4).real(1.0).real(0.0).real(1.0).rng(1, 0, 2))
numerics_seed('roots_wilkinson_like', [1, -10, 35, -50, 24], 1e-12, lambda e: e.rng(0, 0, 5))
numerics_seed('sturm_bracket', [0, -1, 0, 1], 1e-12, lambda e: e.rng(1, 0, 5))
numerics_seed('trig_roots', [0.0], 1e-12,
              lambda e: e.rng(3, 0, 5).real(1).real(0.5).real(-0.25).real(2).real(0).real(-1))


def regions_seed(name, body):
    e = Enc()
    body(e)
    seeds[('regions', name)] = e.b


def clip_rect(e):
    e.flag(True).flag(False).real(0).real(0).real(2).real(2).rng(1, 1, 3)
    pts = [(-1, 1), (1, 3), (3, 1), (1, -1)]
    e.rng(len(pts), 0, 24)
    for p in pts:
        e.real(p[0]).real(p[1])
    e.flag(True).flag(True).flag(True)


def clip_poly(e):
    ring = [(0, 0), (2, 0), (1, 2)]
    e.flag(True).flag(True).rng(len(ring), 0, 12)
    for p in ring:
        e.real(p[0]).real(p[1])
    e.flag(True).rng(2, 1, 3)
    for _ in range(2):
        pts = [(-1, 1), (3, 1), (1, math.inf)]
        e.rng(len(pts), 0, 24)
        for p in pts:
            e.real(p[0]).real(p[1])
        e.flag(False).flag(False).flag(True)


def subdivision(e):
    e.flag(False).rng(5, 0, 24).point((0, 0, 0))
    for p in [(1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 0)]:
        e.flag(True).point(p)
    e.flag(False).point((0.5, 0.5, 0)).point((2, 2, 0))
    e.point((0.5, 0.25, 0))


regions_seed('clip_rect_polygon', clip_rect)
regions_seed('clip_poly_polyline', clip_poly)
regions_seed('subdivision_square_and_spur', subdivision)


def filer_seed(name, mode, kind, body):
    e = Enc()
    e.rng(mode, 0, 2).rng(kind, 0, 127)
    body(e)
    seeds[('filer', name)] = e.b


# Entity samples: 17 + i picks 2D sample i, 64 + i 3D sample i (see
# tests/support/entity_samples.h for their order). Then: drawing version
# 30, the edits, no injected failure, the sample's own id, no host service,
# a second read.
def entity_seed(name, mode, pick, edits=(), fail=None, host=None):
    e = Enc()
    e.rng(mode, 0, 2).rng(pick, 0, 127).flag(True).rng(len(edits), 0, 8)
    for edit in edits:
        edit(e)
    e.flag(fail is not None)
    if fail is not None:
        e.rng(fail[0], 0, 64).rng(fail[1], 1, 5).rng(0, 0, 2)
    e.flag(False)
    e.flag(host is not None)
    if host is not None:
        e.rng(host[0], 0, 2).rng(host[1], 0, 1)
    e.flag(True)
    seeds[('filer', 'entity_' + name)] = e.b


def edit_double(e, at, k, x):
    e.byte(at >> 8).byte(at & 0xFF).rng(1, 0, 6).rng(k, 0, 2).real(x)


def edit_int(e, at, v):
    e.byte(at >> 8).byte(at & 0xFF).rng(0, 0, 6)
    for s in (24, 16, 8, 0):
        e.byte((v >> s) & 0xFF)


for mode in range(3):
    filer_seed('knot_tolerance_negative_%d' % mode, mode, 16,
               lambda e: (e.rng(1, 0, 8), edit_double(e, 0, 0, -1.0), e.flag(False)))
    filer_seed('array_count_huge_%d' % mode, mode, 13,
               lambda e: (e.rng(3, 0, 6), e.rng(1, 0, 8), edit_int(e, 0, 0x7FFFFFFF),
                          e.flag(False)))
    filer_seed('failure_mid_record_%d' % mode, mode, 5,
               lambda e: (e.rng(0, 0, 8), e.flag(True), e.rng(7, 0, 64), e.rng(2, 1, 5),
                          e.rng(mode % 3, 0, 2)))

entity_seed('point_on_curve_dwg', 1, 64 + 16)
entity_seed('point_on_surface_dxf', 2, 64 + 17)
entity_seed('intersector_2d', 0, 17 + 15)
entity_seed('composite_2d', 0, 17 + 16)
entity_seed('offset_line_2d', 1, 17 + 18)
entity_seed('composite_3d', 2, 64 + 19)
entity_seed('offset_3d', 1, 64 + 20)
# Field 2 of a NURBS record is its degree; field 1 of a cursor the curve's id.
entity_seed('nurbs_degree_absurd', 0, 64 + 6, edits=[lambda e: edit_int(e, 2, 0x7FFFFFFF)])
entity_seed('nested_plane_as_curve', 0, 64 + 16, edits=[lambda e: edit_int(e, 1, 25)])
entity_seed('nested_host_kind_answered_by_a_position', 0, 64 + 16,
            edits=[lambda e: edit_int(e, 1, 5000)], host=(2, 0))
entity_seed('arc_failure_mid_record', 1, 64 + 4, fail=(3, 2))
# Cubic splines (2D samples 20 to 24, 3D 21 to 25): Hermite, C2, end
# derivatives, without fit data, default. Field 2 of a cubic record is its
# knot count, field 5 its first knot; the 2D Hermite sample's 12 knots put
# its fit-point count at field 17.
entity_seed('cubic_hermite_2d_dwg', 1, 17 + 20)
entity_seed('cubic_c2_3d_dxf', 2, 64 + 22)
entity_seed('cubic_without_fit_data_3d', 0, 64 + 24)
entity_seed('cubic_knot_count_huge', 0, 64 + 21, edits=[lambda e: edit_int(e, 2, 0x7FFFFFFF)])
entity_seed('cubic_fit_point_count_huge', 0, 17 + 20,
            edits=[lambda e: edit_int(e, 17, 0x7FFFFFFF)])
entity_seed('cubic_knot_nan', 0, 17 + 21, edits=[lambda e: edit_double(e, 9, 0, math.nan)])

here = os.path.dirname(os.path.abspath(__file__))
for (target, name), data in seeds.items():
    d = os.path.join(here, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, 'seed_' + name), 'wb') as f:
        f.write(bytes(data))
print('%d seeds' % len(seeds))
