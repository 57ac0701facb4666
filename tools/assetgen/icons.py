"""White pictograms (house, pause, play, gear, ...) as coverage masks centred on a point."""

import numpy as np

from canvas import arc, circle, lines, polygon, rrect, ring, star_points


def house(c, cx, cy, s):
    roof = polygon(c, [(cx - 0.50 * s, cy - 0.02 * s), (cx, cy - 0.46 * s), (cx + 0.50 * s, cy - 0.02 * s)])
    roof = np.maximum(roof, lines(c, [(cx - 0.46 * s, cy - 0.04 * s), (cx, cy - 0.44 * s),
                                      (cx + 0.46 * s, cy - 0.04 * s)], 0.10 * s))
    body = rrect(c, cx - 0.32 * s, cy - 0.08 * s, cx + 0.32 * s, cy + 0.42 * s, 0.06 * s)
    door = rrect(c, cx - 0.09 * s, cy + 0.14 * s, cx + 0.09 * s, cy + 0.44 * s, 0.04 * s)
    return np.clip(np.maximum(roof, body) - door, 0, 1)


def pause(c, cx, cy, s):
    a = rrect(c, cx - 0.30 * s, cy - 0.36 * s, cx - 0.08 * s, cy + 0.36 * s, 0.07 * s)
    b = rrect(c, cx + 0.08 * s, cy - 0.36 * s, cx + 0.30 * s, cy + 0.36 * s, 0.07 * s)
    return np.maximum(a, b)


def play(c, cx, cy, s):
    pts = [(cx - 0.22 * s, cy - 0.32 * s), (cx + 0.33 * s, cy), (cx - 0.22 * s, cy + 0.32 * s)]
    # A thick outline of the same triangle rounds its points.
    return np.maximum(polygon(c, pts), lines(c, pts, 0.12 * s, closed=True))


def restart(c, cx, cy, s):
    r = 0.30 * s
    a = arc(c, cx, cy, r, 60, 350, 0.13 * s)
    # Arrow head at the open end of the arc (pointing along the turn).
    ang = np.radians(350)
    hx, hy = cx + r * np.cos(ang), cy + r * np.sin(ang)
    head = polygon(c, [(hx - 0.17 * s, hy - 0.02 * s), (hx + 0.17 * s, hy - 0.02 * s), (hx, hy + 0.19 * s)])
    return np.maximum(a, head)


def gear(c, cx, cy, s):
    teeth = np.zeros((c.h, c.w), np.float32)
    for i in range(8):
        a = np.radians(i * 45.0)
        pts = []
        for dx, dy in ((-0.09, 0.24), (0.09, 0.24), (0.08, 0.44), (-0.08, 0.44)):
            x = dx * np.cos(a) - dy * np.sin(a)
            y = dx * np.sin(a) + dy * np.cos(a)
            pts.append((cx + x * s, cy + y * s))
        teeth = np.maximum(teeth, polygon(c, pts))
    body = circle(c, cx, cy, 0.31 * s)
    hole = circle(c, cx, cy, 0.13 * s)
    return np.clip(np.maximum(teeth, body) - hole, 0, 1)


def note(c, cx, cy, s):
    h1 = circle(c, cx - 0.20 * s, cy + 0.26 * s, 0.13 * s)
    h2 = circle(c, cx + 0.22 * s, cy + 0.18 * s, 0.13 * s)
    s1 = rrect(c, cx - 0.10 * s, cy - 0.34 * s, cx - 0.02 * s, cy + 0.26 * s, 0.02 * s)
    s2 = rrect(c, cx + 0.32 * s, cy - 0.42 * s, cx + 0.40 * s, cy + 0.18 * s, 0.02 * s)
    beam = polygon(c, [(cx - 0.10 * s, cy - 0.34 * s), (cx + 0.40 * s, cy - 0.46 * s),
                       (cx + 0.40 * s, cy - 0.30 * s), (cx - 0.10 * s, cy - 0.18 * s)])
    return np.maximum.reduce([h1, h2, s1, s2, beam])


def speaker(c, cx, cy, s):
    body = polygon(c, [(cx - 0.40 * s, cy - 0.13 * s), (cx - 0.20 * s, cy - 0.13 * s), (cx + 0.02 * s, cy - 0.34 * s),
                       (cx + 0.02 * s, cy + 0.34 * s), (cx - 0.20 * s, cy + 0.13 * s), (cx - 0.40 * s, cy + 0.13 * s)])
    w1 = arc(c, cx + 0.04 * s, cy, 0.17 * s, -45, 45, 0.08 * s)
    w2 = arc(c, cx + 0.04 * s, cy, 0.32 * s, -45, 45, 0.08 * s)
    return np.maximum.reduce([body, w1, w2])


def cross_x(c, cx, cy, s, width=0.16):
    a = lines(c, [(cx - 0.26 * s, cy - 0.26 * s), (cx + 0.26 * s, cy + 0.26 * s)], width * s)
    b = lines(c, [(cx + 0.26 * s, cy - 0.26 * s), (cx - 0.26 * s, cy + 0.26 * s)], width * s)
    return np.maximum(a, b)


def share(c, cx, cy, s):
    p = [(cx + 0.24 * s, cy - 0.28 * s), (cx - 0.24 * s, cy), (cx + 0.24 * s, cy + 0.28 * s)]
    link = lines(c, p, 0.08 * s)
    dots = [circle(c, x, y, 0.13 * s) for x, y in p]
    return np.maximum.reduce([link] + dots)


def trophy(c, cx, cy, s):
    cup = polygon(c, [(cx - 0.30 * s, cy - 0.36 * s), (cx + 0.30 * s, cy - 0.36 * s), (cx + 0.22 * s, cy - 0.02 * s),
                      (cx + 0.06 * s, cy + 0.08 * s), (cx - 0.06 * s, cy + 0.08 * s), (cx - 0.22 * s, cy - 0.02 * s)])
    bowl = circle(c, cx, cy - 0.12 * s, 0.24 * s) * (np.mgrid[0:c.h, 0:c.w][0] > cy - 0.36 * s)
    handles = np.maximum(arc(c, cx - 0.30 * s, cy - 0.20 * s, 0.12 * s, 90, 270, 0.07 * s),
                         arc(c, cx + 0.30 * s, cy - 0.20 * s, 0.12 * s, -90, 90, 0.07 * s))
    stem = rrect(c, cx - 0.05 * s, cy + 0.04 * s, cx + 0.05 * s, cy + 0.26 * s, 0.01 * s)
    base = rrect(c, cx - 0.22 * s, cy + 0.24 * s, cx + 0.22 * s, cy + 0.38 * s, 0.04 * s)
    return np.maximum.reduce([cup, bowl.astype(np.float32), handles, stem, base])


def crown(c, cx, cy, s):
    body = polygon(c, [(cx - 0.44 * s, cy - 0.22 * s), (cx - 0.22 * s, cy + 0.02 * s), (cx, cy - 0.34 * s),
                       (cx + 0.22 * s, cy + 0.02 * s), (cx + 0.44 * s, cy - 0.22 * s), (cx + 0.36 * s, cy + 0.30 * s),
                       (cx - 0.36 * s, cy + 0.30 * s)])
    tips = np.maximum.reduce([circle(c, cx - 0.44 * s, cy - 0.24 * s, 0.07 * s), circle(c, cx, cy - 0.36 * s, 0.07 * s),
                              circle(c, cx + 0.44 * s, cy - 0.24 * s, 0.07 * s)])
    return np.maximum(body, tips)


def star(c, cx, cy, s, inner=0.45):
    return polygon(c, star_points(cx, cy, 0.48 * s, 0.48 * s * inner))


def bulb(c, cx, cy, s):
    glass = circle(c, cx, cy - 0.12 * s, 0.27 * s)
    neck = rrect(c, cx - 0.13 * s, cy + 0.08 * s, cx + 0.13 * s, cy + 0.28 * s, 0.04 * s)
    base = rrect(c, cx - 0.09 * s, cy + 0.31 * s, cx + 0.09 * s, cy + 0.42 * s, 0.04 * s)
    return np.maximum.reduce([glass, neck, base])


def bolt(c, cx, cy, s):
    return polygon(c, [(cx + 0.06 * s, cy - 0.46 * s), (cx - 0.26 * s, cy + 0.06 * s), (cx - 0.02 * s, cy + 0.06 * s),
                       (cx - 0.10 * s, cy + 0.46 * s), (cx + 0.26 * s, cy - 0.08 * s), (cx + 0.02 * s, cy - 0.08 * s)])


def smile(c, cx, cy, s):
    face = ring(c, cx, cy, 0.36 * s, 0.10 * s)
    eyes = np.maximum(circle(c, cx - 0.13 * s, cy - 0.10 * s, 0.06 * s), circle(c, cx + 0.13 * s, cy - 0.10 * s, 0.06 * s))
    mouth = arc(c, cx, cy + 0.01 * s, 0.20 * s, 20, 160, 0.08 * s)
    return np.maximum.reduce([face, eyes, mouth])


def tick(c, cx, cy, s):
    return lines(c, [(cx - 0.28 * s, cy + 0.02 * s), (cx - 0.08 * s, cy + 0.22 * s), (cx + 0.30 * s, cy - 0.22 * s)],
                 0.15 * s)


def arrows_h(c, cx, cy, s):
    shaft = rrect(c, cx - 0.26 * s, cy - 0.07 * s, cx + 0.26 * s, cy + 0.07 * s, 0.03 * s)
    left = polygon(c, [(cx - 0.46 * s, cy), (cx - 0.20 * s, cy - 0.22 * s), (cx - 0.20 * s, cy + 0.22 * s)])
    right = polygon(c, [(cx + 0.46 * s, cy), (cx + 0.20 * s, cy - 0.22 * s), (cx + 0.20 * s, cy + 0.22 * s)])
    return np.maximum.reduce([shaft, left, right])


def arrows_v(c, cx, cy, s):
    return arrows_h(c, cx, cy, s).T if c.w == c.h and cx == cy else _arrows_v(c, cx, cy, s)


def _arrows_v(c, cx, cy, s):
    shaft = rrect(c, cx - 0.07 * s, cy - 0.26 * s, cx + 0.07 * s, cy + 0.26 * s, 0.03 * s)
    up = polygon(c, [(cx, cy - 0.46 * s), (cx - 0.22 * s, cy - 0.20 * s), (cx + 0.22 * s, cy - 0.20 * s)])
    down = polygon(c, [(cx, cy + 0.46 * s), (cx - 0.22 * s, cy + 0.20 * s), (cx + 0.22 * s, cy + 0.20 * s)])
    return np.maximum.reduce([shaft, up, down])


def arrows_cross(c, cx, cy, s):
    return np.maximum(arrows_h(c, cx, cy, s), _arrows_v(c, cx, cy, s))


def moon_icon(c, cx, cy, s):
    return np.clip(circle(c, cx, cy, 0.36 * s) - circle(c, cx + 0.18 * s, cy - 0.12 * s, 0.30 * s), 0, 1)


def sun_icon(c, cx, cy, s):
    m = circle(c, cx, cy, 0.22 * s)
    for i in range(8):
        a = np.radians(i * 45)
        m = np.maximum(m, lines(c, [(cx + 0.32 * s * np.cos(a), cy + 0.32 * s * np.sin(a)),
                                    (cx + 0.44 * s * np.cos(a), cy + 0.44 * s * np.sin(a))], 0.08 * s))
    return m


def tree_icon(c, cx, cy, s):
    t1 = polygon(c, [(cx, cy - 0.46 * s), (cx - 0.26 * s, cy - 0.06 * s), (cx + 0.26 * s, cy - 0.06 * s)])
    t2 = polygon(c, [(cx, cy - 0.24 * s), (cx - 0.36 * s, cy + 0.24 * s), (cx + 0.36 * s, cy + 0.24 * s)])
    trunk = rrect(c, cx - 0.07 * s, cy + 0.20 * s, cx + 0.07 * s, cy + 0.44 * s, 0.02 * s)
    return np.maximum.reduce([t1, t2, trunk])


def flake_icon(c, cx, cy, s, width=0.07):
    m = np.zeros((c.h, c.w), np.float32)
    for i in range(6):
        a = np.radians(i * 60 + 90)
        ex, ey = cx + 0.44 * s * np.cos(a), cy + 0.44 * s * np.sin(a)
        m = np.maximum(m, lines(c, [(cx, cy), (ex, ey)], width * s))
        for side in (-1, 1):
            bx, by = cx + 0.26 * s * np.cos(a), cy + 0.26 * s * np.sin(a)
            b2 = a + side * np.radians(40)
            m = np.maximum(m, lines(c, [(bx, by), (bx + 0.14 * s * np.cos(b2), by + 0.14 * s * np.sin(b2))],
                                    width * s))
    return m


def sunset_icon(c, cx, cy, s):
    sun = circle(c, cx, cy + 0.06 * s, 0.28 * s) * (np.mgrid[0:c.h, 0:c.w][0] < cy + 0.06 * s)
    w1 = rrect(c, cx - 0.42 * s, cy + 0.14 * s, cx + 0.42 * s, cy + 0.22 * s, 0.04 * s)
    w2 = rrect(c, cx - 0.28 * s, cy + 0.30 * s, cx + 0.28 * s, cy + 0.38 * s, 0.04 * s)
    return np.maximum.reduce([sun.astype(np.float32), w1, w2])


def bars(c, cx, cy, s):
    """A bar chart: three rising bars on a base line (the statistics button)."""
    out = rrect(c, cx - 0.40 * s, cy + 0.30 * s, cx + 0.40 * s, cy + 0.38 * s, 0.03 * s)
    for i, top in enumerate((0.05, -0.18, -0.38)):
        x0 = cx + (-0.34 + 0.25 * i) * s
        out = np.maximum(out, rrect(c, x0, cy + top * s, x0 + 0.18 * s, cy + 0.30 * s, 0.04 * s))
    return out
