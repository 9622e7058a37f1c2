#!/usr/bin/env python3
"""Writes the game's low-poly models to assets/models/ as OBJ files.

    python3 scripts/make_models.py          # from the repository root

Every model faces +Z with +Y up, one unit one metre, sized like the colliders
and boxes of the objects that draw it. Faces are flat-shaded (one normal a
face) and grouped into named parts: a pose opens the `jaw` part and bends the
body towards its tail. Each model has 100 to 2,000 triangles; the script stops
with a message when one does not, or when a closed piece is inside out.
"""

import math
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "models")


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def signed_volume(tris):
    return sum(dot(a, cross(b, c)) for a, b, c in tris) / 6.0


# The frame of a loft: rings lie in the plane of (u, v), and u x v is the axis,
# so that rings listed along the axis with their points counter-clockwise wind
# every face outwards.
FRAMES = {
    "z": ((1, 0, 0), (0, 1, 0), (0, 0, 1)),
    "y": ((0, 0, 1), (1, 0, 0), (0, 1, 0)),
    "x": ((0, 1, 0), (0, 0, 1), (1, 0, 0)),
}


def ellipse(w, h, sides, squash_bottom=1.0):
    pts = []
    for i in range(sides):
        t = 2 * math.pi * i / sides
        s = math.sin(t)
        pts.append((w * math.cos(t), h * s * (squash_bottom if s < 0 else 1.0)))
    return pts


class Model:
    def __init__(self, name):
        self.name = name
        self.parts = {}  # part name -> triangles, in the order first added

    def add(self, part, tris):
        self.parts.setdefault(part, []).extend(tris)

    def loft(self, part, rings, axis="z", origin=(0, 0, 0), cap_start=True, cap_end=True):
        """rings: (position along the axis, (u, v) centre, [(u, v) profile points]) in axis order."""
        u, v, a = FRAMES[axis]

        def point(pos, centre, p):
            return tuple(origin[k] + a[k] * pos + u[k] * (centre[0] + p[0]) + v[k] * (centre[1] + p[1])
                         for k in range(3))

        pts = [[point(pos, c, p) for p in prof] for pos, c, prof in rings]
        n = len(pts[0])
        tris = []
        for i in range(len(pts) - 1):
            for j in range(n):
                pa, pb = pts[i][j], pts[i][(j + 1) % n]
                pc, pd = pts[i + 1][(j + 1) % n], pts[i + 1][j]
                tris += [(pa, pb, pc), (pa, pc, pd)]
        if cap_start:
            c = point(rings[0][0], rings[0][1], (0, 0))
            tris += [(c, pts[0][(j + 1) % n], pts[0][j]) for j in range(n)]
        if cap_end:
            c = point(rings[-1][0], rings[-1][1], (0, 0))
            tris += [(c, pts[-1][j], pts[-1][(j + 1) % n]) for j in range(n)]
        tris = [t for t in tris if len({t[0], t[1], t[2]}) == 3]
        if cap_start and cap_end and signed_volume(tris) <= 0:
            sys.exit(f"{self.name}/{part}: a loft is inside out")
        self.add(part, tris)

    def convex(self, part, faces):
        """Faces (lists of corners) of a convex solid; each is wound away from its centre."""
        corners = [p for f in faces for p in f]
        centre = tuple(sum(p[k] for p in corners) / len(corners) for k in range(3))
        tris = []
        for f in faces:
            for j in range(1, len(f) - 1):
                t = (f[0], f[j], f[j + 1])
                if dot(cross(sub(t[1], t[0]), sub(t[2], t[0])), sub(t[0], centre)) < 0:
                    t = (t[0], t[2], t[1])
                tris.append(t)
        self.add(part, tris)

    def box(self, part, lo, hi):
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        c = [(x, y, z) for x in (x0, x1) for y in (y0, y1) for z in (z0, z1)]
        self.convex(part, [[c[0], c[1], c[3], c[2]], [c[4], c[5], c[7], c[6]], [c[0], c[1], c[5], c[4]],
                           [c[2], c[3], c[7], c[6]], [c[0], c[2], c[6], c[4]], [c[1], c[3], c[7], c[5]]])

    def fin(self, part, a, b, c, thickness):
        """A flat triangle fin a-b-c given some thickness across its plane."""
        n = cross(sub(b, a), sub(c, a))
        length = math.sqrt(dot(n, n))
        h = tuple(x * thickness * 0.5 / length for x in n)
        top = [tuple(p[k] + h[k] for k in range(3)) for p in (a, b, c)]
        bottom = [tuple(p[k] - h[k] for k in range(3)) for p in (a, b, c)]
        self.convex(part, [top, bottom] + [[top[i], top[(i + 1) % 3], bottom[(i + 1) % 3], bottom[i]]
                                           for i in range(3)])

    def cylinder(self, part, base, height, radius, sides, axis="y"):
        self.loft(part, [(0, (0, 0), ellipse(radius, radius, sides)),
                         (height, (0, 0), ellipse(radius, radius, sides))], axis=axis, origin=base)

    def triangles(self):
        return sum(len(t) for t in self.parts.values())

    def write(self):
        count = self.triangles()
        if not 100 <= count <= 2000:
            sys.exit(f"{self.name}: {count} triangles, not 100 to 2000")
        positions, normals = {}, {}
        lines = [f"# {self.name}: made by scripts/make_models.py; +Z forward, +Y up, metres", ""]
        body = []

        def index(table, key, prefix):
            if key not in table:
                table[key] = len(table) + 1
                lines.append(prefix + " ".join(f"{x:.4f}" for x in key))
            return table[key]

        for part, tris in self.parts.items():
            body.append(f"g {part}")
            for a, b, c in tris:
                n = cross(sub(b, a), sub(c, a))
                length = math.sqrt(dot(n, n)) or 1.0
                n = tuple(round(x / length, 4) + 0.0 for x in n)
                ia, ib, ic = (index(positions, tuple(round(x, 4) + 0.0 for x in p), "v ") for p in (a, b, c))
                ni = index(normals, n, "vn ")
                body.append(f"f {ia}//{ni} {ib}//{ni} {ic}//{ni}")
        with open(os.path.join(OUT, self.name + ".obj"), "w") as f:
            f.write("\n".join(lines + [""] + body) + "\n")
        print(f"{self.name}.obj: {count} triangles, parts {', '.join(self.parts)}")


# --- sharks -------------------------------------------------------------------------


def shark(name, length, bulk, fin_scale, spikes, teeth):
    """A shark `length` metres long from nose (+z) to tail tip (-z), centred on
    the origin; `bulk` widens it, later forms get bigger fins, a ridge of
    spikes along the back and teeth on the jaw."""
    m = Model(name)
    s = length / 3.6
    half = length / 2
    sides = 12
    # Along the body: (z, centre height, half width, half height); the snout
    # sits above the jaw, so the lower half of the head is flattened.
    profile = [(-1.25, 0.02, 0.07, 0.11), (-1.0, 0.0, 0.14, 0.2), (-0.6, 0.0, 0.27, 0.34),
               (-0.1, 0.0, 0.4, 0.46), (0.4, 0.02, 0.44, 0.48), (0.9, 0.06, 0.38, 0.38),
               (1.3, 0.1, 0.26, 0.24), (1.6, 0.12, 0.14, 0.12), (1.78, 0.12, 0.04, 0.03)]
    rings = []
    for z, cy, w, h in profile:
        squash = 0.45 if z > 0.8 else 1.0
        rings.append((z * s, (0, cy * s), ellipse(w * s * bulk, h * s * bulk, sides, squash)))
    m.loft("body", rings)

    # Lower jaw: a wedge under the snout, hinged at its back top edge.
    jaw = [(0.85, -0.06, 0.3, 0.14), (1.15, -0.1, 0.26, 0.12), (1.4, -0.08, 0.18, 0.08), (1.58, -0.04, 0.08, 0.04)]
    m.loft("jaw", [(z * s, (0, cy * s), ellipse(w * s * bulk, h * s * bulk, 8)) for z, cy, w, h in jaw])
    if teeth:
        for i in range(5):
            z = (1.0 + i * 0.12) * s
            for side in (-1, 1):
                x = side * (0.22 - i * 0.03) * s * bulk
                m.fin("jaw", (x, -0.03 * s, z - 0.04 * s), (x, -0.03 * s, z + 0.04 * s), (x, 0.07 * s, z), 0.02 * s)

    f = fin_scale
    top = 0.46 * s * bulk
    m.fin("dorsal", (0, top - 0.05 * s, 0.45 * s), (0, top - 0.05 * s, -0.25 * s), (0, top + 0.55 * s * f, -0.35 * s),
          0.06 * s)
    if spikes:
        for i in range(6):
            z = (-0.45 - i * 0.13) * s
            y = (0.3 - i * 0.04) * s * bulk
            m.fin("dorsal", (0, y - 0.05 * s, z + 0.06 * s), (0, y - 0.05 * s, z - 0.06 * s),
                  (0, y + 0.16 * s * f, z - 0.08 * s), 0.04 * s)
    for side in (-1, 1):
        x = side * 0.34 * s * bulk
        m.fin("pectoral", (x, -0.15 * s, 0.75 * s), (x, -0.15 * s, 0.35 * s),
              (x + side * 0.6 * s * f, -0.42 * s * f, 0.2 * s), 0.05 * s)
    # Tail: an upper and a smaller lower lobe; the tail tip is the model's back end.
    m.fin("tail", (0, 0.05 * s, -1.15 * s), (0, -0.05 * s, -1.3 * s), (0, 0.62 * s * f, -half), 0.06 * s)
    m.fin("tail", (0, 0.05 * s, -1.2 * s), (0, -0.05 * s, -1.3 * s), (0, -0.4 * s * f, -1.6 * s), 0.06 * s)
    return m


# --- people ---------------------------------------------------------------------------


def head(m, part, centre, r):
    cx, cy, cz = centre
    rings = []
    steps = 6
    for i in range(steps + 1):
        a = -math.pi / 2 + math.pi * i / steps
        rr = max(math.cos(a), 0.08) * r
        rings.append((cy + math.sin(a) * r * 1.1, (cz, cx), ellipse(rr * 0.9, rr, 10)))
    m.loft(part, rings, axis="y")


def limb(m, part, a, b, r0, r1, sides=6):
    """A tapered limb from point a to point b."""
    d = sub(b, a)
    length = math.sqrt(dot(d, d))
    axis = tuple(x / length for x in d)
    # Any two directions across the limb, u x v = axis.
    helper = (0, 0, 1) if abs(axis[2]) < 0.9 else (1, 0, 0)
    u = cross(helper, axis)
    lu = math.sqrt(dot(u, u))
    u = tuple(x / lu for x in u)
    v = cross(axis, u)
    tris = []
    rings = [[tuple(p[k] + u[k] * r * math.cos(2 * math.pi * j / sides) + v[k] * r * math.sin(2 * math.pi * j / sides)
                    for k in range(3)) for j in range(sides)] for p, r in ((a, r0), (b, r1))]
    for j in range(sides):
        pa, pb = rings[0][j], rings[0][(j + 1) % sides]
        pc, pd = rings[1][(j + 1) % sides], rings[1][j]
        tris += [(pa, pb, pc), (pa, pc, pd)]
    tris += [(a, rings[0][(j + 1) % sides], rings[0][j]) for j in range(sides)]
    tris += [(b, rings[1][j], rings[1][(j + 1) % sides]) for j in range(sides)]
    m.add(part, tris)


def torso(m, part, bottom, top, offset=(0, 0, 0)):
    ox, oy, oz = offset
    # (height, half width, half depth) from the hips up to the neck.
    shape = [(0.0, 0.2, 0.13), (0.15, 0.18, 0.12), (0.35, 0.19, 0.12), (0.55, 0.23, 0.13), (0.7, 0.2, 0.11),
             (0.78, 0.07, 0.06)]
    span = top - bottom
    m.loft(part, [(oy + bottom + t / 0.78 * span, (oz, ox), ellipse(d, w, 8)) for t, w, d in shape], axis="y")


def person(name, arms_out, legs_apart, offset=(0, 0, 0)):
    """1.8 m tall, feet at -0.9 (plus `offset`), facing +z."""
    m = Model(name)
    ox, oy, oz = offset
    head(m, "head", (ox, oy + 0.72, oz), 0.13)
    torso(m, "body", -0.05, 0.58, offset)
    for side in (-1, 1):
        shoulder = (ox + side * 0.21, oy + 0.48, oz)
        if arms_out:
            hand = (ox + side * 0.85, oy + 0.62, oz + 0.15)
        else:
            hand = (ox + side * 0.3, oy - 0.12, oz + 0.04)
        limb(m, "arms", shoulder, hand, 0.055, 0.04)
        hip = (ox + side * 0.1, oy - 0.02, oz)
        foot = (ox + side * (0.1 + legs_apart), oy - 0.86, oz + (-0.1 if legs_apart else 0.0))
        limb(m, "legs", hip, foot, 0.085, 0.05)
        m.box("legs", (foot[0] - 0.05, oy - 0.9, foot[2] - 0.05), (foot[0] + 0.05, oy - 0.84, foot[2] + 0.2))
    return m


def person_piece(name, which):
    """Head, torso or legs alone, centred where the template places the piece."""
    m = Model(name)
    if which == "head":
        head(m, "head", (0, 0.02, 0), 0.13)
        head(m, "head", (0, 0.02, 0), 0.145)  # hair, a size larger
        limb(m, "head", (0, -0.2, 0), (0, -0.1, 0), 0.05, 0.05, 8)
    elif which == "torso":
        torso(m, "body", -0.15, 0.48)
        for side in (-1, 1):
            limb(m, "arms", (side * 0.21, 0.38, 0), (side * 0.3, -0.2, 0.04), 0.055, 0.045, 8)
    else:
        # The template puts the piece 0.6 m down; the hips are 0.02 m down.
        for side in (-1, 1):
            limb(m, "legs", (side * 0.1, 0.58, 0), (side * 0.1, -0.26, 0), 0.085, 0.05, 8)
            m.box("legs", (side * 0.1 - 0.05, -0.3, -0.05), (side * 0.1 + 0.05, -0.24, 0.2))
        m.box("legs", (-0.2, 0.5, -0.11), (0.2, 0.64, 0.11))
    return m


# --- boat, board, pier ----------------------------------------------------------------


def hull_profile(w, deck, keel, points=14):
    """A boat's cross-section, counter-clockwise seen from the bow: flat deck, round sides, V keel."""
    out = []
    for i in range(points):
        t = 2 * math.pi * i / points
        x, y = math.cos(t), math.sin(t)
        if y >= 0:
            out.append((w * x, deck * min(1.0, y * 4)))
        else:
            out.append((w * x * (1 + y * 0.35), -keel * (-y) ** 0.8))
    return out


HULL = [(-3.5, 1.35, 0.55, 0.75), (-2.8, 1.45, 0.6, 0.85), (-1.2, 1.5, 0.62, 0.9), (0.5, 1.45, 0.65, 0.9),
        (1.8, 1.2, 0.7, 0.8), (2.8, 0.75, 0.75, 0.6), (3.5, 0.06, 0.8, 0.2)]


def hull_rings(z0, z1, shift=0.0):
    """The hull between z0 and z1, interpolated, moved along z by `shift`."""
    def at(z):
        for (za, wa, da, ka), (zb, wb, db, kb) in zip(HULL, HULL[1:]):
            if za <= z <= zb:
                t = (z - za) / (zb - za)
                return (wa + (wb - wa) * t, da + (db - da) * t, ka + (kb - ka) * t)
        raise ValueError(z)
    zs = sorted({z0, z1} | {z for z, *_ in HULL if z0 < z < z1})
    rings = []
    for z in zs:
        w, d, k = at(z)
        rings.append((z + shift, (0, -0.2), hull_profile(max(w, 0.05), d, k)))
    return rings


def cabin(m, part, y0, offset=(0, 0, 0)):
    ox, oy, oz = offset
    m.box(part, (ox - 0.9, oy + y0, oz - 0.9), (ox + 0.9, oy + y0 + 0.9, oz + 0.7))
    m.box(part, (ox - 0.95, oy + y0 + 0.9, oz - 1.0), (ox + 0.95, oy + y0 + 1.05, oz + 1.0))  # the roof
    m.cylinder(part, (ox + 0.5, oy + y0 + 1.05, oz - 0.5), 0.6, 0.04, 6)
    # Window frames standing a little proud of the walls.
    for side in (-1, 1):
        for z in (-0.45, 0.25):
            m.box(part, (ox + side * 0.92 - 0.03, oy + y0 + 0.45, oz + z - 0.2),
                  (ox + side * 0.92 + 0.03, oy + y0 + 0.75, oz + z + 0.2))


def boat():
    m = Model("boat")
    m.loft("hull", hull_rings(-3.5, 3.5))
    cabin(m, "cabin", 0.4)
    m.cylinder("hull", (0, -0.1, -3.55), 0.5, 0.12, 8, axis="z")  # the outboard motor
    return m


def boat_piece(name, z0, z1, centre):
    m = Model(name)
    m.loft("hull", hull_rings(z0, z1, -centre))
    # A broken edge: a few splinters standing off the cut end.
    cut = (z0 if z1 >= 3.5 else z1) - centre
    sign = -1 if z1 >= 3.5 else 1
    for i, x in enumerate((-1.0, -0.4, 0.3, 0.9)):
        m.fin("hull", (x - 0.12, 0.3, cut), (x + 0.12, 0.3, cut), (x, 0.1 + 0.1 * i, cut + sign * 0.35), 0.04)
    return m


def cabin_piece():
    # The template puts the piece 1.3 m up; the cabin stands 0.4 m up on the hull.
    m = Model("boat_cabin")
    cabin(m, "cabin", -0.9)
    m.box("cabin", (-0.85, -0.95, -0.85), (0.85, -0.9, 0.65))
    for x in (-0.7, 0.0, 0.7):
        m.fin("cabin", (x - 0.1, -0.95, -0.85), (x + 0.1, -0.95, -0.85), (x, -1.25, -0.85), 0.04)
    return m


def board_rings(z0, z1, shift=0.0):
    # (z, half width, half thickness) from tail to nose.
    shape = [(-1.5, 0.22, 0.04), (-1.3, 0.33, 0.05), (-0.6, 0.4, 0.06), (0.2, 0.4, 0.06), (0.9, 0.33, 0.05),
             (1.3, 0.2, 0.04), (1.5, 0.03, 0.03)]

    def at(z):
        for (za, wa, ta), (zb, wb, tb) in zip(shape, shape[1:]):
            if za <= z <= zb:
                t = (z - za) / (zb - za)
                return wa + (wb - wa) * t, ta + (tb - ta) * t
        raise ValueError(z)
    zs = sorted({z0, z1} | {z for z, *_ in shape if z0 < z < z1})
    return [(z + shift, (0, 0), ellipse(at(z)[0], at(z)[1], 16)) for z in zs]


def board():
    m = Model("surfboard")
    m.loft("board", board_rings(-1.5, 1.5))
    m.fin("fin", (0, -0.05, -1.05), (0, -0.05, -1.35), (0, -0.25, -1.4), 0.02)
    return m


def board_piece(name, z0, z1, centre):
    m = Model(name)
    m.loft("board", board_rings(z0, z1, -centre))
    if z0 < -1.0:
        m.fin("fin", (0, -0.05, -1.05 - centre), (0, -0.05, -1.35 - centre), (0, -0.25, -1.4 - centre), 0.02)
    return m


def surfer():
    # The rider as the template places her: standing, knees bent, arms out for balance.
    m = person("surfer", arms_out=True, legs_apart=0.15)
    return m


def pier():
    m = Model("pier")
    m.box("deck", (-3.0, 0.15, -10.0), (3.0, 0.5, 10.0))
    for side in (-1, 1):
        m.box("deck", (side * 2.9 - 0.06, 0.5, -10.0), (side * 2.9 + 0.06, 1.3, 10.0))  # rails
        for i in range(7):
            z = -9.5 + i * (19.0 / 6)
            m.cylinder("posts", (side * 2.7, -0.5, z), 0.65, 0.18, 8)
            m.cylinder("posts", (side * 2.9, 0.5, z), 0.8, 0.06, 6)
    return m


# --- fish -------------------------------------------------------------------------------


def fish():
    """A fish 1.2 m long, 0.6 m tall with its fins, 0.4 m wide."""
    m = Model("fish")
    profile = [(-0.38, 0.0, 0.03, 0.05), (-0.25, 0.0, 0.08, 0.13), (-0.05, 0.01, 0.15, 0.22), (0.15, 0.02, 0.17, 0.24),
               (0.32, 0.03, 0.13, 0.17), (0.45, 0.05, 0.08, 0.09), (0.52, 0.06, 0.03, 0.03)]
    m.loft("body", [(z, (0, cy), ellipse(w, h, 10, 0.8 if z > 0.35 else 1.0)) for z, cy, w, h in profile])
    m.loft("jaw", [(z, (0, cy), ellipse(w, h, 8)) for z, cy, w, h in
                   [(0.36, -0.02, 0.09, 0.05), (0.48, 0.0, 0.06, 0.03), (0.56, 0.01, 0.02, 0.015)]])
    m.fin("tail", (0, 0.02, -0.33), (0, -0.02, -0.38), (0, 0.28, -0.6), 0.02)
    m.fin("tail", (0, 0.02, -0.36), (0, -0.02, -0.33), (0, -0.26, -0.58), 0.02)
    m.fin("dorsal", (0, 0.22, 0.2), (0, 0.22, -0.15), (0, 0.3, -0.2), 0.02)
    for side in (-1, 1):
        m.fin("pectoral", (side * 0.13, -0.05, 0.25), (side * 0.13, -0.05, 0.12), (side * 0.25, -0.15, 0.05), 0.015)
        m.loft("body", [(z, (side * 0.1, 0.08), ellipse(0.025, 0.025, 6)) for z in (0.3, 0.33)])  # eyes
    m.fin("body", (0, -0.2, 0.05), (0, -0.2, -0.15), (0, -0.3, -0.18), 0.02)
    return m


def fish_skeleton():
    """What is left of an eaten fish: skull, spine, ribs and tail bones, 1.6 m long."""
    m = Model("fish_skeleton")
    m.loft("head", [(z, (0, cy), ellipse(w, h, 8)) for z, cy, w, h in
                    [(0.42, 0.0, 0.12, 0.14), (0.55, 0.02, 0.16, 0.18), (0.7, 0.02, 0.12, 0.13), (0.8, 0.0, 0.03, 0.03)]])
    m.loft("jaw", [(z, (0, cy), ellipse(w, h, 6)) for z, cy, w, h in
                   [(0.5, -0.12, 0.1, 0.04), (0.68, -0.1, 0.08, 0.03), (0.78, -0.08, 0.02, 0.02)]])
    limb(m, "spine", (0, 0, -0.6), (0, 0, 0.45), 0.03, 0.035, 6)
    for i in range(8):
        z = 0.32 - i * 0.11
        h = 0.16 * math.sin(math.pi * (i + 1) / 9) + 0.04
        for side in (-1, 1):
            limb(m, "ribs", (side * 0.02, 0, z), (side * h * 0.8, -h, z - 0.05), 0.012, 0.008, 4)
        limb(m, "spine", (0, 0, z), (0, h * 0.7, z - 0.04), 0.01, 0.006, 4)
    m.fin("tail", (0, 0.02, -0.55), (0, -0.02, -0.62), (0, 0.2, -0.8), 0.015)
    m.fin("tail", (0, 0.02, -0.6), (0, -0.02, -0.55), (0, -0.2, -0.78), 0.015)
    return m


# --- level scenery and bigger prey ------------------------------------------------------


def rock(name, width, height, depth, lumps):
    """A rounded rock `width` x `height` x `depth` metres standing on y = 0,
    its sides pushed in and out by `lumps` so that no two rocks look alike."""
    m = Model(name)
    rings = []
    steps = 9
    for i in range(steps):
        t = i / (steps - 1)
        y = -0.5 + (height + 0.5) * t
        shrink = math.sqrt(max(0.0, 1.0 - t * t)) * 0.85 + 0.15
        prof = []
        for j in range(14):
            a = 2 * math.pi * j / 14
            bump = 1.0 + 0.12 * math.sin(a * lumps + i * 1.7) + 0.06 * math.cos(a * (lumps + 2) - i)
            prof.append((width * 0.5 * shrink * bump * math.cos(a), depth * 0.5 * shrink * bump * math.sin(a)))
        rings.append((y, (0.0, 0.0), prof))
    m.loft("rock", rings, axis="y")
    return m


def yacht():
    """A motor yacht 10 m long: a long white hull, two decks and a mast."""
    m = Model("yacht")
    hull = [(-5.0, 1.6, 0.6, 0.8), (-3.0, 1.8, 0.7, 1.0), (0.0, 1.85, 0.75, 1.1), (2.5, 1.5, 0.8, 0.9),
            (4.2, 0.8, 0.85, 0.6), (5.0, 0.08, 0.9, 0.2)]
    m.loft("hull", [(z, (0, -0.2), hull_profile(w, d, k)) for z, w, d, k in hull])
    m.box("cabin", (-1.3, 0.55, -3.5), (1.3, 1.5, 1.5))
    m.box("cabin", (-1.0, 1.5, -2.8), (1.0, 2.3, 0.5))
    m.box("cabin", (-1.1, 2.3, -3.0), (1.1, 2.4, 0.7))
    m.cylinder("mast", (0, 2.4, -1.5), 2.0, 0.06, 8)
    for side in (-1, 1):
        m.box("cabin", (side * 1.31 - 0.03, 0.9, -3.2), (side * 1.31 + 0.03, 1.2, 1.2))  # windows
    return m


def ship():
    """A cargo ship 20 m long with its bridge aft and stacked containers."""
    m = Model("ship")
    hull = [(-10.0, 3.0, 1.5, 2.0), (-8.0, 3.3, 1.6, 2.2), (0.0, 3.4, 1.6, 2.3), (6.0, 3.2, 1.7, 2.1),
            (8.5, 2.0, 1.8, 1.5), (10.0, 0.2, 1.9, 0.5)]
    m.loft("hull", [(z, (0, -0.2), hull_profile(w, d, k, 18)) for z, w, d, k in hull])
    m.box("bridge", (-2.6, 1.4, -9.0), (2.6, 5.5, -6.0))
    m.box("bridge", (-3.0, 5.5, -9.2), (3.0, 5.8, -5.8))
    m.cylinder("bridge", (0, 5.8, -8.0), 2.0, 0.5, 10)
    for row in range(5):
        for col in (-1, 1):
            z = -4.5 + row * 2.6
            m.box("cargo", (col * 1.3 - 1.2, 1.4, z), (col * 1.3 + 1.2, 3.6, z + 2.4))
    return m


LIGHTHOUSE = [(0.0, 2.4), (3.0, 2.0), (6.0, 1.7), (9.0, 1.45), (10.0, 1.45)]


def tower(m, part, y0, y1, shift=0.0):
    def r_at(y):
        for (ya, ra), (yb, rb) in zip(LIGHTHOUSE, LIGHTHOUSE[1:]):
            if ya <= y <= yb:
                return ra + (rb - ra) * (y - ya) / (yb - ya)
        raise ValueError(y)
    ys = sorted({y0, y1} | {y for y, _ in LIGHTHOUSE if y0 < y < y1})
    m.loft(part, [(y + shift, (0, 0), ellipse(r_at(y), r_at(y), 16)) for y in ys], axis="y")


def lamp(m, shift=0.0):
    m.cylinder("lamp", (0, 10.0 + shift, 0), 0.3, 1.9, 16)
    m.cylinder("lamp", (0, 10.3 + shift, 0), 1.2, 1.1, 16)
    m.loft("lamp", [(11.5 + shift, (0, 0), ellipse(1.4, 1.4, 16)),
                    (12.3 + shift, (0, 0), ellipse(0.1, 0.1, 16))], axis="y")


def lighthouse():
    """The old lighthouse on its rock, 12 m tall: a tapering tower and its lamp room."""
    m = Model("lighthouse")
    tower(m, "tower", 0.0, 10.0)
    lamp(m)
    return m


def lighthouse_piece(name, y0, y1, centre, with_lamp=False):
    """A fallen section of the lighthouse between heights y0 and y1, centred on `centre`."""
    m = Model(name)
    tower(m, "tower", y0, y1, -centre)
    if with_lamp:
        lamp(m, -centre)
    # A jagged break: splinters of masonry standing off the cut ends.
    for i in range(6):
        a = 2 * math.pi * i / 6
        for y, sign in ((y0, 1), (y1, -1)):
            if with_lamp and y == y1:
                continue
            x, z = 1.5 * math.cos(a), 1.5 * math.sin(a)
            m.fin("tower", (x, y - centre, z), (x * 0.8, y - centre, z * 0.8), (x * 0.9, y - centre - sign * 0.4, z * 0.9), 0.2)
    return m


def main():
    os.makedirs(OUT, exist_ok=True)
    models = [
        shark("shark_form0", 3.6, 1.0, 1.0, spikes=False, teeth=False),
        shark("shark_form1", 5.04, 1.08, 1.2, spikes=False, teeth=True),
        shark("shark_form2", 6.84, 1.18, 1.4, spikes=True, teeth=True),
        person("swimmer", arms_out=True, legs_apart=0.12),
        person("stander", arms_out=False, legs_apart=0.0),
        person_piece("person_head", "head"),
        person_piece("person_torso", "torso"),
        person_piece("person_legs", "legs"),
        surfer(),
        board(),
        board_piece("surfboard_nose", 0.0, 1.5, 0.8),
        board_piece("surfboard_tail", -1.5, 0.0, -0.8),
        boat(),
        boat_piece("boat_bow", 1.1, 3.5, 2.3),
        boat_piece("boat_stern", -3.5, -1.1, -2.3),
        cabin_piece(),
        fish(),
        fish_skeleton(),
        pier(),
        rock("rock", 8.0, 4.0, 6.0, 3),
        rock("reef_rock", 6.0, 2.5, 10.0, 5),
        yacht(),
        ship(),
        lighthouse(),
        lighthouse_piece("lighthouse_base", 0.0, 3.0, 1.5),
        lighthouse_piece("lighthouse_middle", 3.0, 7.0, 5.0),
        lighthouse_piece("lighthouse_top", 7.0, 10.0, 8.5, with_lamp=True),
    ]
    for m in models:
        m.write()


if __name__ == "__main__":
    main()
