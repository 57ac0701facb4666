"""The shared look: raised buttons, cards and panels, worded labels with outlines."""

import numpy as np

from canvas import Canvas, blur, circle, hex_rgb, rrect, shadow, shift, vgradient
import textdraw


def lighten(color, t):
    return hex_rgb(color) * (1 - t) + t


def darken(color, t):
    return hex_rgb(color) * (1 - t)


def to_hex(rgb):
    v = np.clip(np.asarray(rgb) * 255 + 0.5, 0, 255).astype(int)
    return "#%02x%02x%02x" % tuple(v)


def raised(c, mask_fn, color, depth=10, pressed=False, gloss=True, shadow_opacity=0.30):
    """A flat button shape standing on its own darker edge, with a soft shadow.

    mask_fn(dy) answers the shape's mask moved down by dy pixels. Pressed: the face sits lower,
    on a thinner edge, so the picture reads as pushed in."""
    face_dy = depth * 0.6 if pressed else 0
    base = mask_fn(depth)
    shadow(c, base, radius=6, dy=4, opacity=shadow_opacity)
    c.fill(base, to_hex(darken(color, 0.30)))
    face = mask_fn(face_dy)
    ys = np.nonzero(face.max(axis=1) > 0.5)[0]
    top, bottom = (ys[0], ys[-1]) if len(ys) else (0, c.h)
    grad = vgradient(c, [(0, to_hex(lighten(color, 0.22))), (1, to_hex(darken(color, 0.04)))], top, bottom)
    c.fill(face, grad)
    if gloss:
        # A soft light band over the upper part of the face.
        band = face * np.clip(1.0 - (np.arange(c.h)[:, None] - top) / max(1.0, (bottom - top) * 0.5), 0, 1)
        c.fill(band, "#ffffff", 0.22)
    return face


def pill_mask(c, x0, y0, x1, y1, r=None):
    r = (y1 - y0) / 2.0 if r is None else r
    return lambda dy: rrect(c, x0, y0 + dy, x1, y1 + dy, r)


def round_mask(c, cx, cy, r):
    return lambda dy: circle(c, cx, cy + dy, r)


def label(c, text, cx, cy, size, fill="#ffffff", edge=None, edge_width=0.0, shade=None, shade_dy=0.0,
          bold=True):
    """Centred words; optional outline (edge) and a hard drop shade beneath."""
    stroke = int(round(size * edge_width)) if edge else 0
    if shade:
        m = textdraw.text_mask(c, text, cx, cy + shade_dy, size, bold, stroke)
        c.fill(m, shade, 0.55)
    if edge:
        c.fill(textdraw.text_mask(c, text, cx, cy, size, bold, stroke), edge)
    m = textdraw.text_mask(c, text, cx, cy, size, bold, 0)
    if isinstance(fill, (list, tuple)):
        ys = np.nonzero(m.max(axis=1) > 0.3)[0]
        top, bottom = (ys[0], ys[-1]) if len(ys) else (0, c.h)
        fill = vgradient(c, [(0, fill[0]), (1, fill[1])], top, bottom)
    c.fill(m, fill)
    return m


def fitted_label(c, text, cx, cy, max_w, max_h, size, **kw):
    edge_w = kw.get("edge_width", 0.0) if kw.get("edge") else 0.0
    s = textdraw.fit_size(text, max_w, max_h, size, kw.get("bold", True), edge_w * 2)
    return label(c, text, cx, cy, s, **kw)


def card(c, x0, y0, x1, y1, r, top="#ffffff", bottom="#eef1fb", border=None, border_w=0, shadow_r=14,
         shadow_dy=10, shadow_opacity=0.35):
    """A panel: rounded, softly shadowed, gently shaded top to bottom."""
    m = rrect(c, x0, y0, x1, y1, r)
    if shadow_opacity > 0:
        shadow(c, m, radius=shadow_r, dy=shadow_dy, opacity=shadow_opacity)
    if border:
        c.fill(m, border)
        m = rrect(c, x0 + border_w, y0 + border_w, x1 - border_w, y1 - border_w, max(1, r - border_w))
    c.fill(m, vgradient(c, [(0, top), (1, bottom)], y0, y1))
    return m


def inner_shadow(c, mask, radius=6, dy=4, opacity=0.25):
    """Darkens the inside edge of a shape from above, as if it were sunk in."""
    inv = 1.0 - mask
    s = blur(shift(inv, 0, dy), radius) * mask
    c.fill(s, "#000000", opacity)


def icon_button(size, color, icon_fn, pressed=False, icon_color="#ffffff", ring_color="#ffffff", depth=None):
    """A round raised button with a white pictogram; `size` is the picture's side."""
    depth = max(6, size // 16) if depth is None else depth
    c = Canvas(size, size + depth // 2)
    r = size / 2.0 - 6
    cx, cy = size / 2.0, size / 2.0 - depth / 2.0 + 2
    face = raised(c, round_mask(c, cx, cy, r), color, depth=depth, pressed=pressed)
    dy = depth * 0.6 if pressed else 0
    ring = np.clip(circle(c, cx, cy + dy, r) - circle(c, cx, cy + dy, r - max(3, size // 40)), 0, 1)
    c.fill(ring, ring_color, 0.55)
    if icon_fn is not None:
        m = icon_fn(c, cx, cy + dy, size * 0.50)
        c.fill(blur(shift(m, 0, 3), 2), "#000000", 0.18)
        c.fill(m, icon_color)
    if pressed:
        c.fill(face, "#000000", 0.10)
    return c


def word_button(w, h, color, text, pressed=False, text_color="#ffffff", edge=None, depth=12, icon_fn=None):
    """A pill button with a word (and an optional pictogram on its left)."""
    c = Canvas(w, h + depth // 2)
    x0, y0, x1, y1 = 6, 4, w - 6, h - depth / 2.0 - 2
    raised(c, pill_mask(c, x0, y0, x1, y1), color, depth=depth, pressed=pressed)
    dy = depth * 0.6 if pressed else 0
    cy = (y0 + y1) / 2.0 + dy
    left = x0 + (y1 - y0) * 0.35
    if icon_fn is not None:
        s = (y1 - y0) * 0.62
        ix = x0 + (y1 - y0) * 0.55
        m = icon_fn(c, ix, cy, s)
        c.fill(m, text_color)
        # A clear gap after the pictogram, or a long word that fills the room runs into it.
        left = ix + s * 0.5 + (y1 - y0) * 0.16
    right = x1 - (y1 - y0) * 0.35
    fitted_label(c, text, (left + right) / 2.0, cy, right - left, (y1 - y0) * 0.60, int((y1 - y0) * 0.50),
                 fill=text_color, edge=edge, edge_width=0.08 if edge else 0.0,
                 shade=to_hex(darken(color, 0.45)), shade_dy=(y1 - y0) * 0.04)
    if pressed:
        c.fill(rrect(c, x0, y0 + dy, x1, y1 + dy, (y1 - y0) / 2), "#000000", 0.08)
    return c
