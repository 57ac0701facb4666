"""The large theme pictures: menu and play-screen backgrounds for both device classes."""

import numpy as np
from PIL import Image

from canvas import Canvas, blur, circle, dot, hex_rgb, polygons, radial_mask, rrect, vgradient
from widgets import darken, lighten, to_hex


class Frame:
    """Maps design coordinates (origin bottom left, y up) to picture rows, for a picture that
    may be taller than the design height and is shown centred on it, and drawn at `k` pixels
    per design point."""

    def __init__(self, w, h, design_h, k):
        self.w, self.h, self.k = w, h, k
        self.margin = (h - design_h * k) / 2.0
        self.design_h = design_h

    def row(self, y):
        return self.h - self.margin - y * self.k

    def s(self, v):
        """Sizes scale with the picture's width (the design width fills the screen)."""
        return v * self.w / 1080.0


def sky(c, stops):
    c.fill(np.ones((c.h, c.w), np.float32), vgradient(c, [(0, stops[0]), (0.55, stops[1]), (1, stops[2])]))


def hills(c, f, base_y, amp, waves, color, seed, opacity=1.0, shade=None):
    """A band of rolling hills whose ridge sits around design height base_y."""
    rng = np.random.RandomState(seed)
    xs = np.arange(c.w, dtype=np.float32) + 0.5
    ridge = np.full(c.w, f.row(base_y), np.float32)
    for i in range(waves):
        k = rng.uniform(0.6, 2.2) * (i + 1) / c.w * 2 * np.pi
        ridge -= f.s(amp) / (i + 1) * np.sin(k * xs + rng.uniform(0, 6.28))
    ys = np.arange(c.h, dtype=np.float32)[:, None] + 0.5
    m = np.clip(ys - ridge[None, :] + 0.5, 0, 1)
    if shade:
        g = vgradient(c, [(0, color), (1, shade)], ridge.min(), c.h)
        c.fill(m, g, opacity)
    else:
        c.fill(m, color, opacity)
    return ridge


def stars(c, f, n, seed, y_min, color="#ffffff", big=0):
    rng = np.random.RandomState(seed)
    top = 0
    bottom = f.row(y_min)
    for i in range(n):
        x, y = rng.uniform(0, c.w), rng.uniform(top, bottom)
        r = rng.uniform(0.7, 2.0) * f.s(1.2)
        dot(c, x, y, r, color, rng.uniform(0.35, 1.0))
    for i in range(big):
        x, y = rng.uniform(0, c.w), rng.uniform(top, bottom * 0.8)
        dot(c, x, y, f.s(4), color, 0.35, soft=f.s(14))
        dot(c, x, y, f.s(2.2), color, 1.0)


def moon(c, f, x, y, r):
    cx, cy, r = x, f.row(y), f.s(r)
    c.fill(radial_mask(c, cx, cy, r * 4, power=2.5), "#9aa8ff", 0.35)
    disc = circle(c, cx, cy, r)
    bite = circle(c, cx + r * 0.45, cy - r * 0.25, r * 0.85)
    c.fill(np.clip(disc - bite, 0, 1), "#fff4c2")
    c.fill(np.clip(disc - bite, 0, 1) * circle(c, cx - r * 0.35, cy + r * 0.2, r * 0.18), "#e9d99a", 0.6)


def sun(c, f, x, y, r, core="#fff6c8", halo="#ffe58a", halo_r=4.0, halo_op=0.55):
    cx, cy, r = x, f.row(y), f.s(r)
    c.fill(radial_mask(c, cx, cy, r * halo_r, power=2.0), halo, halo_op)
    c.fill(circle(c, cx, cy, r), core)
    return cx, cy, r


def pines(c, f, count, base_y, height, color, seed, jitter=60, snow=None):
    """A row of pine trees standing on design height base_y (drawn as one mask)."""
    rng = np.random.RandomState(seed)
    shapes, caps = [], []
    step = c.w / count
    for i in range(count + 1):
        x = i * step + rng.uniform(-step * 0.3, step * 0.3)
        hgt = f.s(height) * rng.uniform(0.7, 1.2)
        base = f.row(base_y + rng.uniform(-jitter, jitter) * 0.3)
        wid = hgt * 0.42
        for k in range(3):
            t0 = base - hgt * (0.18 + k * 0.27)
            t1 = t0 - hgt * 0.42
            ww = wid * (1.0 - k * 0.25)
            shapes.append([(x - ww, t0 + hgt * 0.10), (x + ww, t0 + hgt * 0.10), (x, t1)])
            if snow:
                caps.append([(x - ww * 0.45, t1 + hgt * 0.20), (x + ww * 0.45, t1 + hgt * 0.20), (x, t1)])
        shapes.append([(x - hgt * 0.05, base), (x + hgt * 0.05, base), (x + hgt * 0.05, base - hgt * 0.25),
                       (x - hgt * 0.05, base - hgt * 0.25)])
    c.fill(polygons(c, shapes), color)
    if snow:
        c.fill(polygons(c, caps), snow)


def forest_row(c, f, count, base_y, height, color, seed):
    """A row of pines as one silhouette: each tree's three tiers overlap from the ground up, and
    a backing from crown to crown (valleys half way down) fills what lies between neighbours,
    so the only gaps are notches open to the sky, never a lighter row showing through as a
    triangle under the trees."""
    rng = np.random.RandomState(seed)
    shapes = []
    crowns = []
    step = c.w / count
    bottom_row = f.row(base_y - 40)
    for i in range(-1, count + 2):
        x = i * step + rng.uniform(-step * 0.3, step * 0.3)
        hgt = f.s(height) * rng.uniform(0.75, 1.15)
        base = f.row(base_y + rng.uniform(-12, 12))
        wid = hgt * 0.40
        for k in range(3):
            bottom = base - hgt * 0.26 * k
            ww = wid * (1.0 - k * 0.24)
            shapes.append([(x - ww, bottom), (x + ww, bottom), (x, bottom - hgt * 0.48)])
        crowns.append((x, base - hgt * 1.0, base - hgt * 0.45))
    backing = [(crowns[0][0], bottom_row)]
    for (x, top, valley), (nx, ntop, nvalley) in zip(crowns, crowns[1:]):
        backing += [(x, top), ((x + nx) / 2, max(valley, nvalley))]
    backing += [(crowns[-1][0], crowns[-1][1]), (crowns[-1][0], bottom_row)]
    shapes.append(backing)
    c.fill(polygons(c, shapes), color)
    hills(c, f, base_y - 20, 10, 2, color, seed + 7)


def mountains(c, f, base_y, height, color, seed, peaks=5, cap=None):
    rng = np.random.RandomState(seed)
    pts = [(0, f.row(base_y))]
    xs = np.linspace(-0.1, 1.1, peaks * 2 + 1) * c.w
    capshapes = []
    for i, x in enumerate(xs):
        if i % 2:
            top = f.row(base_y + height * rng.uniform(0.6, 1.0))
            pts.append((x, top))
            if cap:
                d = f.s(height) * 0.18
                capshapes.append([(x - d * 0.9, top + d), (x, top), (x + d * 0.9, top + d),
                                  (x + d * 0.3, top + d * 0.8), (x - d * 0.2, top + d * 1.1)])
        else:
            pts.append((x, f.row(base_y + height * rng.uniform(0.1, 0.3))))
    pts += [(c.w, f.row(base_y)), (c.w, c.h), (0, c.h)]
    c.fill(polygons(c, [pts]), color)
    if cap:
        c.fill(polygons(c, capshapes), cap)


def rays(c, f, x, y, color, opacity, count=5, seed=1):
    rng = np.random.RandomState(seed)
    shapes = []
    for i in range(count):
        a = np.radians(rng.uniform(55, 125))
        w = rng.uniform(0.03, 0.07)
        L = c.h * 1.5
        x0, y0 = x, f.row(y)
        shapes.append([(x0, y0), (x0 + L * np.cos(a - w), y0 + L * np.sin(a - w)),
                       (x0 + L * np.cos(a + w), y0 + L * np.sin(a + w))])
    m = blur(polygons(c, shapes), f.s(18))
    c.fill(m, color, opacity)


def mist(c, f, y, thickness, color, opacity):
    """A soft horizontal haze centred on design height y."""
    rows = np.arange(c.h, dtype=np.float32)[:, None]
    m = np.exp(-((rows - f.row(y)) / max(1.0, thickness * f.k)) ** 2)
    c.fill(np.broadcast_to(m, (c.h, c.w)), color, opacity)


def bar(c, x0, y0, x1, y1, color, opacity):
    """A small rounded bar drawn only where it lies."""
    X0, Y0 = max(0, int(x0) - 1), max(0, int(y0) - 1)
    X1, Y1 = min(c.w, int(x1) + 2), min(c.h, int(y1) + 2)
    if X1 <= X0 or Y1 <= Y0:
        return
    sub = Canvas(X1 - X0, Y1 - Y0)
    sub.fill(rrect(sub, x0 - X0, y0 - Y0, x1 - X0, y1 - Y0, (y1 - y0) / 2), color, opacity)
    c.paste(sub, X0, Y0)


def headlands(c, f, base_y, far, near, seed):
    """Hills at both sides of the picture, leaving the middle open for the sun."""
    rng = np.random.RandomState(seed)
    shapes_far, shapes_near = [], []
    for side in (0, 1):
        def xs(t):
            return t * c.w if side == 0 else c.w - t * c.w
        b = f.row(base_y)
        pts = [(xs(-0.05), b), (xs(-0.05), f.row(base_y + 330)), (xs(0.10), f.row(base_y + 380 + rng.uniform(-30, 30))),
               (xs(0.22), f.row(base_y + 250)), (xs(0.30), f.row(base_y + 170)), (xs(0.40), f.row(base_y + 60)),
               (xs(0.46), b)]
        shapes_far.append(pts)
        pts2 = [(xs(-0.05), b), (xs(-0.05), f.row(base_y + 200)), (xs(0.08), f.row(base_y + 170)),
                (xs(0.18), f.row(base_y + 80)), (xs(0.26), b)]
        shapes_near.append(pts2)
    c.fill(blur(polygons(c, shapes_far), 1.0), far)
    c.fill(blur(polygons(c, shapes_near), 1.0), near)


def tray_band(c, f, height):
    """The strip at the bottom where the tray's pieces wait."""
    top = f.row(height)
    m = rrect(c, -60, top, c.w + 60, c.h + 60, f.s(60))
    c.fill(m, "#ffffff", 0.10)
    edge = np.clip(m - rrect(c, -60, top + f.s(5), c.w + 60, c.h + 60, f.s(56)), 0, 1)
    c.fill(edge, "#ffffff", 0.30)


def vignette(c, strength):
    xs, ys = c.grid()
    d = np.sqrt(((xs - c.w / 2) / (c.w * 0.75)) ** 2 + ((ys - c.h / 2) / (c.h * 0.75)) ** 2)
    c.fill(np.clip(d - 0.35, 0, 1) ** 1.5, "#000000", strength)


def grain(c, seed):
    rng = np.random.RandomState(seed)
    c.px[..., :3] += (rng.random_sample((c.h, c.w, 1)).astype(np.float32) - 0.5) * (2.5 / 255.0)
    np.clip(c.px, 0, 1, out=c.px)


def background(theme_index, theme, full_w, full_h, design_h, menu, tray_h):
    # Drawn at half size and enlarged: the scenery is soft shapes and gradients, and the game
    # shows it at half size or less on the desktop, so this costs nothing visible and a
    # quarter of the time.
    k = 0.5
    w, h = int(full_w * k), int(full_h * k)
    c = Canvas(w, h)
    f = Frame(w, h, design_h, k)
    t = theme
    sky(c, t["sky"])
    seed = 100 + theme_index * 10 + (0 if menu else 5)
    horizon = 560 if menu else 470
    if theme_index == 0:  # Night: stars, a crescent moon, dark hills
        stars(c, f, int(full_w * full_h / (5000 if menu else 9000)), seed, horizon - 100, big=8 if menu else 3)
        if menu:
            moon(c, f, w * 0.78, design_h * 0.86, 70)
        hills(c, f, horizon, 70, 3, t["far"], seed + 1, shade=to_hex(darken(t["far"], 0.3)))
        hills(c, f, horizon - 160, 50, 3, t["near"], seed + 2)
    elif theme_index == 1:  # Day: sun, soft glow, green hills with a few flowers
        if menu:
            sun(c, f, w * 0.20, design_h * 0.87, 80, halo_r=5.0, halo_op=0.6)
        else:
            # On the play screen the sun keeps clear of the scores at the top left and centre.
            sun(c, f, w * 1.0, design_h * 0.86, 80, halo_r=4.0, halo_op=0.5)
        hills(c, f, horizon + 40, 60, 3, to_hex(lighten(t["far"], 0.15)), seed + 1)
        hills(c, f, horizon - 60, 55, 3, t["far"], seed + 2, shade=to_hex(darken(t["far"], 0.15)))
        ridge = hills(c, f, horizon - 200, 40, 2, t["near"], seed + 3, shade=to_hex(darken(t["near"], 0.2)))
        rng = np.random.RandomState(seed + 4)
        for _ in range(int(w / 12)):
            x = rng.uniform(0, w)
            y = rng.uniform(ridge[int(x) % w] + f.s(20), c.h)
            col = ["#ffffff", "#ffe066", "#ff8fb1"][rng.randint(3)]
            dot(c, x, y, f.s(rng.uniform(3, 6)), col, 0.9)
    elif theme_index == 2:  # Forest: light through layered pines, each row on its own ground
        rays(c, f, w * 0.5, design_h * 1.05, "#fff7c2", 0.12, count=4, seed=seed)
        forest_row(c, f, 11, horizon + 250, 300, to_hex(lighten(t["far"], 0.22)), seed + 1)
        mist(c, f, horizon + 240, 140, "#cfe8c0", 0.25)
        forest_row(c, f, 8, horizon + 90, 440, to_hex(lighten(t["far"], 0.08)), seed + 2)
        mist(c, f, horizon + 80, 110, "#bfe0b0", 0.18)
        forest_row(c, f, 5, horizon - 110, 600, t["near"], seed + 3)
        hills(c, f, horizon - 130, 20, 2, to_hex(darken(t["near"], 0.35)), seed + 4)
        rng = np.random.RandomState(seed + 5)
        for _ in range(int(w / 10)):
            x = rng.uniform(0, w)
            y = f.row(rng.uniform(0, horizon - 150))
            dot(c, x, y, f.s(rng.uniform(2, 4)), ["#c6f07a", "#7fd36a", "#f4ffb0"][rng.randint(3)], 0.55)
    elif theme_index == 3:  # Snow land: white hills, snow-capped pines and mountains
        mountains(c, f, horizon + 120, 520, "#9fc0e6", seed, peaks=4, cap="#ffffff")
        mist(c, f, horizon + 140, 120, "#ffffff", 0.35)
        hills(c, f, horizon + 40, 50, 3, t["far"], seed + 1, shade="#c6dbf0")
        if menu:
            pines(c, f, 6, horizon - 30, 380, "#4a7aa8", seed + 2, snow="#ffffff")
        else:
            # Small trees only, below the board, so the cells read against a calm sky.
            pines(c, f, 9, horizon - 40, 170, "#6b93bd", seed + 2, snow="#ffffff")
        hills(c, f, horizon - 90, 40, 2, t["near"], seed + 3, shade="#dceaf8")
        rng = np.random.RandomState(seed + 4)
        for _ in range(int(full_w * full_h / 12000)):
            dot(c, rng.uniform(0, w), rng.uniform(0, h), f.s(rng.uniform(1.5, 4)), "#ffffff", rng.uniform(0.4, 0.9))
    else:  # Sunset: a sun sinking into the sea between purple headlands
        sea_y = horizon - 60
        stars(c, f, int(full_w * full_h / 40000), seed, design_h * 0.62, color="#ffe9f2")
        cx, cy, r = sun(c, f, w * 0.5, sea_y + 40, 150, core="#ffe7a3", halo="#ffb36b", halo_r=3.2, halo_op=0.7)
        headlands(c, f, sea_y, t["far"], t["near"], seed + 1)
        sea_top = int(f.row(sea_y))
        sea = np.zeros((h, w), np.float32)
        sea[sea_top:, :] = 1.0
        c.fill(sea, vgradient(c, [(0, "#e0608a"), (0.3, "#7a2f73"), (1, "#2a1245")], sea_top, h))
        rng = np.random.RandomState(seed + 2)
        for i in range(26):
            yy = sea_top + (i + 0.6) ** 1.6 * f.s(3.2)
            if yy > h:
                break
            half = r * (1.15 - i * 0.035) * rng.uniform(0.7, 1.1)
            if half > 0:
                bar(c, cx - half, yy, cx + half, yy + f.s(5), "#ffd08a", 0.6 * (1 - i / 30.0))
    if not menu:
        # The play screen stays calmer than the menu so the board reads first.
        c.fill(np.ones((h, w), np.float32), "#000000", 0.12 if theme_index in (0, 2, 4) else 0.06)
        tray_band(c, f, tray_h)
        if theme_index in (1, 3):
            # Bright skies: a dusk at the top, deep enough behind the scores that the white
            # score and the gold best score read at 4.5 : 1 or better.
            rows = np.arange(h, dtype=np.float32)[:, None]
            shade = np.clip(1.0 - (rows - f.row(design_h)) / (h * 0.30), 0, 1) ** 1.0
            c.fill(np.broadcast_to(shade, (h, w)), "#0a1e50", 0.88)
    vignette(c, 0.28 if theme_index in (0, 2, 4) else 0.14)
    big = Canvas(full_w, full_h)
    img = c.to_image("RGB").resize((full_w, full_h), Image.BICUBIC)
    big.px[..., :3] = np.asarray(img, dtype=np.float32) / 255.0
    big.px[..., 3] = 1.0
    grain(big, seed)
    return big
