"""Anti-aliased 2D drawing on numpy arrays: shapes as coverage masks, gradients, soft shadows."""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

# Pictures are drawn in premultiplied RGBA floats (0..1), y downwards, origin top left, and
# only turned into straight 8-bit RGBA when saved.


def hex_rgb(color):
    """'#rrggbb' or (r, g, b) 0-255 -> float array of three 0..1 values."""
    if isinstance(color, str):
        c = color.lstrip("#")
        return np.array([int(c[i:i + 2], 16) for i in (0, 2, 4)], dtype=np.float32) / 255.0
    return np.asarray(color, dtype=np.float32)[:3] / 255.0


def mix(a, b, t):
    return hex_rgb(a) * (1.0 - t) + hex_rgb(b) * t


class Canvas:
    def __init__(self, width, height, background=None):
        self.w = int(width)
        self.h = int(height)
        self.px = np.zeros((self.h, self.w, 4), dtype=np.float32)
        if background is not None:
            self.px[..., :3] = hex_rgb(background)
            self.px[..., 3] = 1.0

    # ---- coordinates -------------------------------------------------------------------
    def grid(self):
        """Pixel-centre coordinates (x, y), each h x w."""
        ys, xs = np.mgrid[0:self.h, 0:self.w].astype(np.float32)
        return xs + 0.5, ys + 0.5

    # ---- compositing -------------------------------------------------------------------
    def fill(self, mask, color, opacity=1.0):
        """Paints `color` (one colour, or an h x w x 3 array) through a coverage mask."""
        a = np.clip(mask, 0.0, 1.0)[..., None] * opacity
        rgb = hex_rgb(color) if not isinstance(color, np.ndarray) or color.ndim == 1 else color
        self.px[..., :3] = rgb * a + self.px[..., :3] * (1.0 - a)
        self.px[..., 3:] = a + self.px[..., 3:] * (1.0 - a)

    def paste(self, other, x=0, y=0, opacity=1.0):
        """Composites another canvas over this one with its top left at (x, y)."""
        x, y = int(round(x)), int(round(y))
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.w, x + other.w), min(self.h, y + other.h)
        if x1 <= x0 or y1 <= y0:
            return
        src = other.px[y0 - y:y1 - y, x0 - x:x1 - x] * opacity
        dst = self.px[y0:y1, x0:x1]
        dst[...] = src + dst * (1.0 - src[..., 3:])

    def erase(self, mask):
        """Cuts a mask out of what is drawn (used for crescent shapes and holes)."""
        keep = 1.0 - np.clip(mask, 0.0, 1.0)[..., None]
        self.px *= keep

    def multiply_alpha(self, mask):
        self.px *= np.clip(mask, 0.0, 1.0)[..., None]

    def alpha(self):
        return self.px[..., 3].copy()

    # ---- output ------------------------------------------------------------------------
    def to_image(self, mode="RGBA"):
        a = self.px[..., 3:]
        rgb = np.where(a > 1e-6, self.px[..., :3] / np.maximum(a, 1e-6), 0.0)
        out = np.concatenate([rgb, a], axis=2)
        arr = (np.clip(out, 0.0, 1.0) * 255.0 + 0.5).astype(np.uint8)
        img = Image.fromarray(arr, "RGBA")
        if mode == "RGB":
            flat = Image.new("RGB", img.size, (0, 0, 0))
            flat.paste(img, mask=img.split()[3])
            return flat
        return img

    def save_png(self, path):
        self.to_image().save(path, "PNG", optimize=False, compress_level=6)

    def save_jpeg(self, path, quality=88):
        self.to_image("RGB").save(path, "JPEG", quality=quality, optimize=True)


# ---- shape masks (h x w float coverage) --------------------------------------------------

def rrect(c, x0, y0, x1, y1, r, grid=None):
    """Rounded rectangle from (x0, y0) to (x1, y1) with corner radius r."""
    xs, ys = grid if grid is not None else c.grid()
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hw, hh = (x1 - x0) / 2.0, (y1 - y0) / 2.0
    r = min(r, hw, hh)
    qx = np.abs(xs - cx) - (hw - r)
    qy = np.abs(ys - cy) - (hh - r)
    outside = np.sqrt(np.maximum(qx, 0) ** 2 + np.maximum(qy, 0) ** 2)
    inside = np.minimum(np.maximum(qx, qy), 0)
    d = outside + inside - r
    return np.clip(0.5 - d, 0.0, 1.0)


def circle(c, cx, cy, r, grid=None):
    xs, ys = grid if grid is not None else c.grid()
    d = np.sqrt((xs - cx) ** 2 + (ys - cy) ** 2) - r
    return np.clip(0.5 - d, 0.0, 1.0)


def ellipse(c, cx, cy, rx, ry, grid=None):
    xs, ys = grid if grid is not None else c.grid()
    # Distance approximated by scaling; fine for soft-edged scenery.
    k = np.sqrt(((xs - cx) / rx) ** 2 + ((ys - cy) / ry) ** 2)
    d = (k - 1.0) * min(rx, ry)
    return np.clip(0.5 - d, 0.0, 1.0)


def ring(c, cx, cy, r, width, grid=None):
    return np.clip(circle(c, cx, cy, r + width / 2.0, grid) - circle(c, cx, cy, r - width / 2.0, grid), 0, 1)


def polygon(c, points, supersample=4):
    """Any polygon, anti-aliased by drawing it larger and averaging down."""
    s = supersample
    img = Image.new("L", (c.w * s, c.h * s), 0)
    ImageDraw.Draw(img).polygon([(x * s, y * s) for x, y in points], fill=255)
    img = img.resize((c.w, c.h), Image.BOX)
    return np.asarray(img, dtype=np.float32) / 255.0


def lines(c, points, width, supersample=4, closed=False):
    """A thick polyline with round joints."""
    s = supersample
    img = Image.new("L", (c.w * s, c.h * s), 0)
    d = ImageDraw.Draw(img)
    pts = [(x * s, y * s) for x, y in points]
    if closed:
        pts = pts + [pts[0]]
    d.line(pts, fill=255, width=int(round(width * s)), joint="curve")
    rr = width * s / 2.0
    for x, y in pts:
        d.ellipse([x - rr, y - rr, x + rr, y + rr], fill=255)
    img = img.resize((c.w, c.h), Image.BOX)
    return np.asarray(img, dtype=np.float32) / 255.0


def arc(c, cx, cy, r, start_deg, end_deg, width, supersample=4):
    s = supersample
    img = Image.new("L", (c.w * s, c.h * s), 0)
    d = ImageDraw.Draw(img)
    box = [(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s]
    d.arc(box, start_deg, end_deg, fill=255, width=int(round(width * s)))
    img = img.resize((c.w, c.h), Image.BOX)
    return np.asarray(img, dtype=np.float32) / 255.0


def star_points(cx, cy, r_outer, r_inner, n=5, rotation=-90.0):
    pts = []
    for i in range(n * 2):
        r = r_outer if i % 2 == 0 else r_inner
        a = np.radians(rotation + i * 180.0 / n)
        pts.append((cx + r * np.cos(a), cy + r * np.sin(a)))
    return pts


def blur(mask, radius):
    """Gaussian blur of a mask (through PIL, which is quick at this)."""
    if radius <= 0:
        return mask
    img = Image.fromarray((np.clip(mask, 0, 1) * 255).astype(np.uint8), "L")
    img = img.filter(ImageFilter.GaussianBlur(radius))
    return np.asarray(img, dtype=np.float32) / 255.0


def shift(mask, dx, dy):
    """Moves a mask by whole pixels, filling with zero."""
    out = np.zeros_like(mask)
    h, w = mask.shape
    dx, dy = int(round(dx)), int(round(dy))
    xs0, xs1 = max(0, -dx), min(w, w - dx)
    ys0, ys1 = max(0, -dy), min(h, h - dy)
    out[ys0 + dy:ys1 + dy, xs0 + dx:xs1 + dx] = mask[ys0:ys1, xs0:xs1]
    return out


def shadow(c, mask, radius=8, dx=0, dy=6, opacity=0.35, color="#000000"):
    """A soft drop shadow of a shape, drawn before the shape itself."""
    c.fill(blur(shift(mask, dx, dy), radius), color, opacity)


def glow(c, mask, radius, color, opacity=0.8):
    c.fill(blur(mask, radius), color, opacity)


# ---- fills -----------------------------------------------------------------------------

def vgradient(c, stops, y0=0.0, y1=None):
    """h x w x 3 colours along y; stops = [(t, colour), ...] with t in 0..1 from y0 to y1."""
    y1 = c.h if y1 is None else y1
    ys = (np.arange(c.h, dtype=np.float32) + 0.5 - y0) / max(1e-6, (y1 - y0))
    ys = np.clip(ys, 0.0, 1.0)
    ts = np.array([s[0] for s in stops], dtype=np.float32)
    cols = np.stack([hex_rgb(s[1]) for s in stops])
    col = np.stack([np.interp(ys, ts, cols[:, k]) for k in range(3)], axis=1)
    return np.broadcast_to(col[:, None, :], (c.h, c.w, 3)).astype(np.float32)


def radial(c, cx, cy, r, inner, outer, power=1.0):
    xs, ys = c.grid()
    t = np.clip(np.sqrt((xs - cx) ** 2 + (ys - cy) ** 2) / r, 0.0, 1.0) ** power
    return hex_rgb(inner) * (1 - t[..., None]) + hex_rgb(outer) * t[..., None]


def radial_mask(c, cx, cy, r, power=2.0):
    """1 at the centre falling to 0 at radius r."""
    xs, ys = c.grid()
    t = np.clip(1.0 - np.sqrt((xs - cx) ** 2 + (ys - cy) ** 2) / r, 0.0, 1.0)
    return t ** power


def noise(c, seed, scale=1.0):
    """Fine grain (h x w), mean 0, used to keep large gradients from banding."""
    rng = np.random.RandomState(seed)
    return (rng.random_sample((c.h, c.w)).astype(np.float32) - 0.5) * scale


def polygons(c, shapes, supersample=2):
    """Many polygons at once into one mask (cheaper than one full-size mask per shape)."""
    s = supersample
    img = Image.new("L", (c.w * s, c.h * s), 0)
    d = ImageDraw.Draw(img)
    for pts in shapes:
        d.polygon([(x * s, y * s) for x, y in pts], fill=255)
    img = img.resize((c.w, c.h), Image.BOX)
    return np.asarray(img, dtype=np.float32) / 255.0


def dot(c, x, y, r, color, opacity=1.0, soft=0.0):
    """A small disc (or a soft glow when soft > 0) drawn only in its own neighbourhood."""
    reach = r + soft + 2
    x0, x1 = max(0, int(x - reach)), min(c.w, int(x + reach) + 1)
    y0, y1 = max(0, int(y - reach)), min(c.h, int(y + reach) + 1)
    if x1 <= x0 or y1 <= y0:
        return
    ys, xs = np.mgrid[y0:y1, x0:x1].astype(np.float32)
    d = np.sqrt((xs + 0.5 - x) ** 2 + (ys + 0.5 - y) ** 2)
    if soft > 0:
        m = np.clip(1.0 - d / (r + soft), 0, 1) ** 2
    else:
        m = np.clip(r + 0.5 - d, 0, 1)
    a = m[..., None] * opacity
    region = c.px[y0:y1, x0:x1]
    region[..., :3] = hex_rgb(color) * a + region[..., :3] * (1 - a)
    region[..., 3:] = a + region[..., 3:] * (1 - a)
