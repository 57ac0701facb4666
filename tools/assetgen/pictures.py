"""Every picture of the game except the large scenery: cells, pieces, overlays, buttons,
panels, medals, badges, titles, share cards, clouds and particle textures."""

import numpy as np

import icons
import textdraw
from canvas import (Canvas, blur, circle, dot, glow, hex_rgb, lines, polygon, radial_mask, ring, rrect,
                    shadow, shift, star_points, vgradient)
from widgets import (card, darken, fitted_label, icon_button, inner_shadow, label, lighten, raised,
                     round_mask, to_hex, word_button)

# ---- board cells and pieces (88 x 88, shown at 1.0 on the board and 0.5 in the tray) ----------

CELL = 88


def cell_empty():
    c = Canvas(CELL, CELL)
    m = rrect(c, 2, 2, CELL - 2, CELL - 2, 14)
    c.fill(m, "#1a2350", 0.42)
    inner_shadow(c, m, radius=5, dy=4, opacity=0.35)
    rim = np.clip(m - rrect(c, 4, 4, CELL - 4, CELL - 4, 12), 0, 1)
    c.fill(rim, "#ffffff", 0.30)
    return c


def cell_piece(color):
    c = Canvas(CELL, CELL)
    base = hex_rgb(color)
    m = rrect(c, 1, 1, CELL - 1, CELL - 1, 15)
    c.fill(m, to_hex(darken(color, 0.28)))
    face = rrect(c, 4, 3, CELL - 4, CELL - 8, 12)
    c.fill(face, vgradient(c, [(0, to_hex(lighten(color, 0.30))), (1, to_hex(base))], 3, CELL - 8))
    # Gloss: a bright lens along the top of the face.
    gloss = rrect(c, 10, 8, CELL - 10, 34, 10) * 0.55
    c.fill(gloss, "#ffffff", 0.45)
    sparkle = circle(c, 20, 18, 5)
    c.fill(sparkle, "#ffffff", 0.75)
    return c


def barrier():
    c = Canvas(CELL, CELL)
    m = rrect(c, 1, 1, CELL - 1, CELL - 1, 14)
    c.fill(m, "#2b2f3a")
    face = rrect(c, 4, 3, CELL - 4, CELL - 8, 11)
    c.fill(face, vgradient(c, [(0, "#7d8596"), (1, "#4d5362")], 3, CELL - 8))
    # Crossed planks and four rivets: a block nothing can be put on.
    x = icons.cross_x(c, CELL / 2, CELL / 2 - 3, 86, width=0.17)
    c.fill(shift(x, 0, 3), "#2b2f3a", 0.8)
    c.fill(x * face, "#c9ced8")
    for px, py in ((14, 13), (CELL - 14, 13), (14, CELL - 19), (CELL - 14, CELL - 19)):
        c.fill(circle(c, px, py, 4.5), "#2b2f3a")
        c.fill(circle(c, px - 1, py - 1, 2.5), "#e8ebf0")
    return c


def eraser(kind):
    c = Canvas(CELL, CELL)
    colors = {"trans": "#36e0ff", "vert": "#7dff5a", "cross": "#ff5ad8"}
    col = colors[kind]
    disc = circle(c, CELL / 2, CELL / 2, 36)
    c.fill(disc, "#0b0f2a", 0.45)
    c.fill(ring(c, CELL / 2, CELL / 2, 35, 3), col, 0.9)
    fn = {"trans": icons.arrows_h, "vert": icons._arrows_v, "cross": icons.arrows_cross}[kind]
    m = fn(c, CELL / 2, CELL / 2, 62)
    glow(c, m, 5, col, 1.0)
    c.fill(m, "#ffffff")
    if kind == "cross":
        c.fill(circle(c, CELL / 2, CELL / 2, 11), col)
        c.fill(circle(c, CELL / 2, CELL / 2, 6), "#ffffff")
    return c


# ---- player aids (88 x 88, over board cells; the veil at 0.5 over tray cells) -------------------

def aid_glow(color):
    """A line about to clear: a soft wash of light and a bright rim, over empty and filled cells."""
    c = Canvas(CELL, CELL)
    m = rrect(c, 2, 2, CELL - 2, CELL - 2, 14)
    c.fill(m, color, 0.30)
    rim = np.clip(m - rrect(c, 6, 6, CELL - 6, CELL - 6, 10), 0, 1)
    glow(c, rim, 3, color, 0.9)
    c.fill(rim, color, 0.95)
    return c


def aid_warning(color):
    """Where a piece cannot go: a faint fill and a clear outline in the warning colour."""
    c = Canvas(CELL, CELL)
    m = rrect(c, 3, 3, CELL - 3, CELL - 3, 14)
    c.fill(m, color, 0.16)
    c.fill(np.clip(m - rrect(c, 8, 8, CELL - 8, CELL - 8, 9), 0, 1), color, 0.9)
    return c


def aid_taken(color):
    """A cell an eraser takes with it: diagonal stripes of light inside a thin rim."""
    c = Canvas(CELL, CELL)
    m = rrect(c, 4, 4, CELL - 4, CELL - 4, 12)
    xs, ys = c.grid()
    stripes = np.clip(1.5 - np.abs(((xs + ys) % 22.0) - 11.0) / 2.0, 0, 1)
    c.fill(stripes * m, color, 0.55)
    c.fill(np.clip(m - rrect(c, 7, 7, CELL - 7, CELL - 7, 9), 0, 1), color, 0.85)
    return c


def aid_veil(color):
    """Laid over a tray piece that fits nowhere: the theme's shade, so the piece sinks back."""
    c = Canvas(CELL, CELL)
    c.fill(rrect(c, 0, 0, CELL, CELL, 8), color, 0.66)
    return c


# ---- buttons ------------------------------------------------------------------------------

def mode_button(words, mode, color, highlighted, lang):
    text = words[mode][lang]
    if highlighted:
        return word_button(560, 150, color, text, edge=None, depth=14)
    # Plain: a white face with the mode's colour in the words and the edge.
    c = Canvas(560, 157)
    x0, y0, x1, y1 = 6, 4, 554, 143
    from widgets import pill_mask
    raised(c, pill_mask(c, x0, y0, x1, y1), "#f4f6ff", depth=14)
    c.fill(np.clip(rrect(c, x0, y0, x1, y1, 70) - rrect(c, x0 + 6, y0 + 6, x1 - 6, y1 - 6, 64), 0, 1), color, 0.9)
    fitted_label(c, text, 280, (y0 + y1) / 2, 430, 80, 70, fill=color)
    return c


def play_button(pressed):
    return icon_button(240, "#36c46a", icons.play, pressed=pressed, depth=16)


def round_icon(size, color, fn, pressed=False):
    return icon_button(size, color, fn, pressed=pressed)


def check_off_mark(size):
    """Drawn over a switch that is off: a red slash across the button."""
    c = Canvas(size, size + max(6, size // 16) // 2)
    r = size / 2.0
    a = lines(c, [(r - 0.30 * size, r + 0.30 * size - 6), (r + 0.30 * size, r - 0.30 * size - 6)], size * 0.13)
    b = lines(c, [(r - 0.30 * size, r + 0.30 * size - 6), (r + 0.30 * size, r - 0.30 * size - 6)], size * 0.08)
    c.fill(a, "#ffffff")
    c.fill(b, "#f03c3c")
    return c


def theme_thumb(index, themes):
    t = themes[index]
    c = Canvas(120, 120)
    m = circle(c, 60, 58, 52)
    shadow(c, m, radius=4, dy=4, opacity=0.35)
    c.fill(m, vgradient(c, [(0, t["sky"][0]), (0.6, t["sky"][1]), (1, t["sky"][2])], 6, 110))
    c.fill(ring(c, 60, 58, 51, 4), "#ffffff", 0.9)
    fn = [icons.moon_icon, icons.sun_icon, icons.tree_icon, icons.flake_icon, icons.sunset_icon][index]
    col = ["#ffe680", "#fff3a0", "#b8f07a", "#ffffff", "#ffcf6b"][index]
    c.fill(fn(c, 60, 58, 64), col)
    return c


def theme_tick():
    c = Canvas(120, 120)
    c.fill(ring(c, 60, 58, 55, 7), "#ffd21f")
    badge = circle(c, 96, 96, 20)
    shadow(c, badge, radius=3, dy=2, opacity=0.4)
    c.fill(badge, "#36c46a")
    c.fill(ring(c, 96, 96, 19, 3), "#ffffff")
    c.fill(icons.tick(c, 96, 96, 26), "#ffffff")
    return c


# ---- panels -------------------------------------------------------------------------------

HEADER = "#4e30b8"


def header_panel(w, h, header_h, radius=44, header=HEADER):
    """The shared dialog look: a white card with a coloured header band."""
    c = Canvas(w, h)
    m = card(c, 8, 8, w - 8, h - 16, radius, top="#ffffff", bottom="#e9ecfa", shadow_r=12, shadow_dy=8)
    band = m * (np.arange(h)[:, None] < header_h + 8).astype(np.float32)
    c.fill(band, vgradient(c, [(0, to_hex(lighten(header, 0.18))), (1, header)], 8, header_h + 8))
    c.fill(band * (np.arange(h)[:, None] < 8 + header_h * 0.45), "#ffffff", 0.12)
    edge = np.clip(m - rrect(c, 13, 13, w - 13, h - 21, radius - 5), 0, 1)
    c.fill(edge, "#ffffff", 0.6)
    return c


def pause_box():
    return header_panel(820, 860, 140)


def setting_box():
    return header_panel(860, 900, 140)


def sub_box(w, h):
    c = Canvas(w, h)
    m = rrect(c, 4, 4, w - 4, h - 4, 30)
    c.fill(m, "#dfe3f7")
    inner_shadow(c, m, radius=6, dy=4, opacity=0.18)
    return c


def alert_box():
    c = Canvas(776, 540)
    card(c, 8, 8, 768, 524, 44, top="#ffffff", bottom="#e9ecfa", shadow_r=12, shadow_dy=8)
    band = rrect(c, 8, 8, 768, 524, 44) * (np.arange(540)[:, None] < 30).astype(np.float32)
    c.fill(band, HEADER)
    return c


def score_panel(words, lang):
    c = Canvas(760, 480)
    card(c, 8, 8, 752, 468, 46, top="#ffffff", bottom="#eceffc", shadow_r=14, shadow_dy=10)
    fitted_label(c, words["score"][lang], 380, 70, 500, 60, 54, fill="#8a78c8")
    c.fill(rrect(c, 120, 282, 640, 288, 3), "#d7dbef")
    txt = words["best"][lang]
    w, _ = textdraw.measure(txt, 44)
    cx = 380 + 28
    c.fill(icons.crown(c, cx - w / 2 - 40, 330, 46), "#ffc21f")
    fitted_label(c, txt, cx, 330, 420, 52, 44, fill="#f0902a")
    return c


def best_panel(words, lang):
    c = Canvas(760, 480)
    card(c, 8, 50, 752, 468, 46, top="#fffaf0", bottom="#ffeccc", shadow_r=14, shadow_dy=10)
    # Confetti stars around the number, clear of where a score of up to six digits is written
    # (centred at y 284 from the top, 140 points high).
    rng = np.random.RandomState(7)
    placed = 0
    for _ in range(80):
        if placed == 14:
            break
        x, y, size = rng.uniform(60, 700), rng.uniform(160, 436), rng.uniform(18, 34)
        col = ["#ffc21f", "#ff6b8a", "#4fb6ff", "#63d471"][rng.randint(4)]
        if 100 - size / 2 < x < 660 + size / 2 and 200 - size / 2 < y < 372 + size / 2:
            continue
        c.fill(icons.star(c, x, y, size), col, 0.9)
        placed += 1
    # The ribbon across the top with folded tails.
    for side in (-1, 1):
        x_out = 380 + side * 372
        x_in = 380 + side * 300
        tail = polygon(c, [(x_in, 40), (x_out, 40), (x_out - side * 30, 82), (x_out, 124), (x_in, 124)])
        c.fill(tail, "#c0392b")
    rib = rrect(c, 70, 20, 690, 120, 20)
    shadow(c, rib, radius=6, dy=5, opacity=0.35)
    c.fill(rib, vgradient(c, [(0, "#ff7a59"), (1, "#e8473a")], 20, 120))
    c.fill(rib * (np.arange(480)[:, None] < 58), "#ffffff", 0.18)
    fitted_label(c, words["newRecord"][lang], 380, 70, 560, 70, 60, fill="#ffffff", shade="#8e1f14", shade_dy=3)
    return c


# ---- medals, badges, titles -----------------------------------------------------------------

MODE_ICON = {"normal": icons.star, "difficult": icons.bolt, "funny": icons.smile}


def medal_disc(c, cx, cy, r, color, mode):
    d = circle(c, cx, cy, r)
    shadow(c, d, radius=6, dy=6, opacity=0.35)
    c.fill(d, vgradient(c, [(0, "#ffe27a"), (1, "#e09a1c")], cy - r, cy + r))
    inner = circle(c, cx, cy, r * 0.80)
    c.fill(inner, vgradient(c, [(0, to_hex(lighten(color, 0.25))), (1, to_hex(darken(color, 0.12)))],
                            cy - r, cy + r))
    c.fill(ring(c, cx, cy, r * 0.80, r * 0.04), "#fff3c4", 0.9)
    m = MODE_ICON[mode](c, cx, cy, r * 1.05)
    c.fill(blur(shift(m, 0, 3), 2), "#000000", 0.25)
    c.fill(m, "#ffffff")
    c.fill(circle(c, cx - r * 0.45, cy - r * 0.5, r * 0.12), "#ffffff", 0.5)


def medal(words, mode, color, lang):
    c = Canvas(320, 380)
    for side in (-1, 1):
        tail = polygon(c, [(160 + side * 20, 10), (160 + side * 95, 10), (160 + side * 50, 170), (160 + side * 5, 150)])
        c.fill(tail, to_hex(darken(color, 0.15)) if side < 0 else color)
    medal_disc(c, 160, 175, 118, color, mode)
    ban = rrect(c, 20, 300, 300, 372, 24)
    shadow(c, ban, radius=5, dy=4, opacity=0.35)
    c.fill(ban, vgradient(c, [(0, "#ffffff"), (1, "#e7eaf7")], 300, 372))
    fitted_label(c, words[mode + "Short"][lang], 160, 336, 250, 52, 44, fill=to_hex(darken(color, 0.1)))
    return c


def share_medal(mode, color):
    c = Canvas(120, 120)
    medal_disc(c, 60, 58, 52, color, mode)
    return c


def mode_badge(words, mode, color, lang):
    c = Canvas(340, 100)
    m = rrect(c, 6, 6, 334, 88, 41)
    shadow(c, m, radius=5, dy=4, opacity=0.35)
    c.fill(m, vgradient(c, [(0, to_hex(lighten(color, 0.2))), (1, color)], 6, 88))
    c.fill(np.clip(m - rrect(c, 10, 10, 330, 84, 37), 0, 1), "#ffffff", 0.7)
    c.fill(MODE_ICON[mode](c, 52, 47, 50), "#ffffff")
    fitted_label(c, words[mode + "Short"][lang], 196, 47, 230, 50, 44, fill="#ffffff",
                 shade=to_hex(darken(color, 0.5)), shade_dy=2)
    return c


def title(words, theme, lang):
    t = theme
    c = Canvas(920, 420)
    lines_ = words["title"][lang]
    cjk = textdraw.has_cjk("".join(lines_))
    size = 150 if not cjk else 165
    ys = (120, 285) if not cjk else (118, 290)
    # Chinese characters are dense: a thinner outline keeps their inner strokes open.
    edge = 0.06 if cjk else 0.10
    for text, y in zip(lines_, ys):
        s = textdraw.fit_size(text, 820, 180, size, stroke_frac=edge * 2.4)
        label(c, text, 460, y + 8, s, fill=t["titleShade"], edge=t["titleShade"], edge_width=edge + 0.01)
        label(c, text, 460, y, s, fill=t["titleFill"], edge=t["titleEdge"], edge_width=edge)
    # Little blocks beside the words, in the pieces' colours.
    for (x, y, col) in ((40, 50, "#ff9a1f"), (92, 50, "#ffd21f"), (40, 102, "#3f7df2"),
                        (828, 330, "#ef4646"), (880, 330, "#3fca5b"), (880, 278, "#f25fb8")):
        c.paste(_small_block(col, 48), x - 24, y - 24)
    return c


def _small_block(color, size):
    big = cell_piece(color)
    from PIL import Image
    img = big.to_image().resize((size, size), Image.LANCZOS)
    out = Canvas(size, size)
    arr = np.asarray(img, dtype=np.float32) / 255.0
    out.px[..., :3] = arr[..., :3] * arr[..., 3:]
    out.px[..., 3] = arr[..., 3]
    return out


# ---- share cards (worded; the game draws the score and medal on them) ----------------------------

def share_card(words, lang, pad):
    w, h = (840, 480) if pad else (720, 420)
    score_y = 255 if pad else 213          # from the bottom, where the game centres the score
    medal_y = 80 if pad else 70
    c = Canvas(w, h)
    c.fill(np.ones((h, w), np.float32), vgradient(c, [(0, "#2b1f6e"), (0.55, "#5b3bd1"), (1, "#8a5cf0")]))
    rng = np.random.RandomState(3)
    for _ in range(40):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        dot(c, x, y, rng.uniform(1, 2.6), "#ffffff", rng.uniform(0.3, 0.9))
    # The light card the score is written on.
    sy = h - score_y
    m = rrect(c, w * 0.18, sy - 88, w * 0.82, sy + 88, 36)
    shadow(c, m, radius=10, dy=8, opacity=0.35)
    c.fill(m, vgradient(c, [(0, "#ffffff"), (1, "#f1ecff")], sy - 88, sy + 88))
    fitted_label(c, words["myScore"][lang], w / 2, sy - 118, w * 0.6, 44, 38, fill="#ffe680")
    tl = " ".join(words["title"][lang]) if not textdraw.has_cjk(words["title"][lang][0]) else "".join(words["title"][lang])
    fitted_label(c, tl, w / 2, 40, w * 0.8, 50, 40, fill="#ffffff", shade="#1a1240", shade_dy=3)
    fitted_label(c, words["challenge"][lang], w * 0.58, h - medal_y, w * 0.62, 44, 34, fill="#ffffff")
    # A ring where the medal sits, so the card reads well even before it is stamped on.
    c.fill(ring(c, 75, h - medal_y, 62, 6), "#ffe680", 0.8)
    for (x, y, col) in ((w - 60, 60, "#ffd21f"), (w - 106, 60, "#ff9a1f"), (w - 60, 106, "#3fca5b")):
        c.paste(_small_block(col, 44), x - 22, y - 22)
    return c


# ---- scenery sprites ------------------------------------------------------------------------

def cloud(w, h, top, bottom, seed, opacity=1.0, edge=None):
    c = Canvas(w, h)
    rng = np.random.RandomState(seed)
    xs_, ys_ = c.grid()
    m = np.zeros((h, w), np.float32)
    base_y = h * 0.74
    m = np.maximum(m, rrect(c, w * 0.08, base_y - h * 0.22, w * 0.92, base_y + h * 0.18, h * 0.2, (xs_, ys_)))
    n = 5
    for i in range(n):
        cx = w * (0.2 + 0.6 * i / (n - 1)) + rng.uniform(-10, 10)
        r = h * (0.22 + 0.14 * np.sin(np.pi * (i + 0.5) / n)) * rng.uniform(0.9, 1.1)
        m = np.maximum(m, circle(c, cx, base_y - r * 0.55, r, (xs_, ys_)))
    grad = vgradient(c, [(0, top), (1, bottom)], 0, h)
    c.fill(m, grad, opacity)
    if edge:
        c.fill(m * (ys_ > base_y + h * 0.05), edge, 0.25 * opacity)
    return c


def wave(w, h, period):
    """Waves repeating every `period` pixels: the menu's timeline slides the picture by exactly
    one period per loop, which then looks the same at both ends."""
    c = Canvas(w, h)
    xs, ys = c.grid()
    for k, (amp, y0, col, op) in enumerate(((18, 70, "#7b3d8f", 0.85), (14, 120, "#552a78", 0.92),
                                            (10, 170, "#3a1d5e", 1.0))):
        yline = y0 + amp * np.sin(2 * np.pi * (xs / period) + k * 1.3)
        m = np.clip(ys - yline + 0.5, 0, 1)
        c.fill(m, col, op)
        crest = np.clip(1.0 - np.abs(ys - yline - 3) / 3.0, 0, 1)
        c.fill(crest, "#ffb38a", 0.55 - k * 0.12)
    return c


# ---- particle textures -------------------------------------------------------------------------

def tex_dot(size=64):
    c = Canvas(size, size)
    c.fill(radial_mask(c, size / 2, size / 2, size / 2, power=1.8), "#ffffff")
    return c


def tex_spark(size=64):
    c = Canvas(size, size)
    h = size / 2
    c.fill(radial_mask(c, h, h, h * 0.7, power=2.2), "#ffffff")
    star4 = polygon(c, star_points(h, h, h * 0.98, h * 0.16, n=4, rotation=-90))
    c.fill(blur(star4, 1.2), "#ffffff")
    return c


def tex_flake(size=48):
    c = Canvas(size, size)
    c.fill(radial_mask(c, size / 2, size / 2, size / 2, power=2.5), "#ffffff", 0.6)
    c.fill(icons.flake_icon(c, size / 2, size / 2, size * 0.95, width=0.09), "#ffffff")
    return c


def tex_star(size=48):
    c = Canvas(size, size)
    c.fill(radial_mask(c, size / 2, size / 2, size / 2, power=2.0), "#ffffff", 0.7)
    c.fill(icons.star(c, size / 2, size / 2, size * 0.8, inner=0.42), "#ffffff")
    return c


def text_button(w, h, color, text, pressed, icon):
    fn = {"restart": icons.restart, None: None}[icon]
    return word_button(w, h, color, text, pressed=pressed, icon_fn=fn)


def best_icon():
    c = Canvas(64, 56)
    m = icons.crown(c, 32, 30, 52)
    shadow(c, m, radius=2, dy=2, opacity=0.35)
    c.fill(m, vgradient(c, [(0, "#fff1a0"), (1, "#ffb81f")], 8, 48))
    return c


def app_icon(size=256):
    """The window's icon: four of the game's blocks on a rounded night-blue tile."""
    c = Canvas(size, size)
    tile = rrect(c, 4, 4, size - 4, size - 4, size * 0.2)
    c.fill(tile, vgradient(c, [(0, "#3a2a78"), (1, "#15153d")], 4, size - 4))
    block = int(size * 0.36)
    gap = int(size * 0.06)
    x0 = (size - 2 * block - gap) // 2
    for (col, row, color) in ((0, 0, "#ff9a1f"), (1, 0, "#ffd21f"), (0, 1, "#3f7df2"), (1, 1, "#ef4646")):
        c.paste(_small_block(color, block), x0 + col * (block + gap), x0 + row * (block + gap))
    return c


# ---- first plays' help (no words: the texts come from the language files) ----------------------

def _mini_board(c, x0, y0, cols, rows, pitch, filled, colors, glow_row=None):
    """A small board: empty cells, filled ones in their colours, an optional row lit as clearing."""
    size = pitch - 4
    for r in range(rows):
        for col in range(cols):
            x, y = x0 + col * pitch, y0 + r * pitch
            m = rrect(c, x, y, x + size, y + size, size * 0.18)
            key = filled.get((r, col))
            if key is None:
                c.fill(m, "#1a2350", 0.55)
                c.fill(np.clip(m - rrect(c, x + 2, y + 2, x + size - 2, y + size - 2, size * 0.16), 0, 1),
                       "#ffffff", 0.35)
            else:
                col_hex = colors[key]
                c.fill(m, to_hex(darken(col_hex, 0.25)))
                c.fill(rrect(c, x + 2, y + 2, x + size - 2, y + size - 5, size * 0.15), col_hex)
                c.fill(rrect(c, x + 5, y + 4, x + size - 5, y + size * 0.4, size * 0.1), "#ffffff", 0.35)
        if glow_row == r:
            m = rrect(c, x0 - 6, y0 + r * pitch - 6, x0 + cols * pitch + 2, y0 + r * pitch + size + 6, 12)
            rim = np.clip(m - rrect(c, x0 - 1, y0 + r * pitch - 1, x0 + cols * pitch - 3,
                                     y0 + r * pitch + size + 1, 10), 0, 1)
            glow(c, rim, 6, "#ffe680", 0.9)
            c.fill(rim, "#ffe680")


def help_step(step, colors):
    """One step of the first-play help, 480 x 320: 'drag' a piece onto the board, 'clear' a full
    row, 'end' a tray whose pieces fit nowhere."""
    c = Canvas(480, 320)
    panel = rrect(c, 4, 4, 476, 316, 36)
    c.fill(panel, "#ffffff", 0.16)
    blue, orange, green, red = colors["img_blue.png"], colors["img_orange.png"], colors["img_green.png"], colors["img_red.png"]
    palette = {"b": blue, "o": orange, "g": green, "r": red}
    if step == "drag":
        board = {(3, 0): "b", (3, 1): "b", (2, 0): "b", (3, 4): "o", (3, 5): "o"}
        _mini_board(c, 40, 60, 6, 4, 44, board, palette)
        # The piece held above the board, and the path of the finger down to its place.
        for dx, dy in ((0, 0), (44, 0), (44, 44)):
            x, y = 330 + dx, 30 + dy
            c.fill(rrect(c, x, y, x + 40, y + 40, 8), green)
            c.fill(rrect(c, x + 5, y + 4, x + 35, y + 16, 5), "#ffffff", 0.35)
        c.fill(lines(c, [(352, 130), (330, 122), (262, 122)], 9), "#ffffff", 0.9)
        c.fill(polygon(c, [(238, 122), (266, 102), (266, 142)]), "#ffffff", 0.9)
        # Where it lands: the same shape outlined on the board.
        for col, r in ((3, 1), (4, 1), (4, 2)):
            x, y = 40 + col * 44, 60 + r * 44
            m = rrect(c, x, y, x + 40, y + 40, 8)
            c.fill(np.clip(m - rrect(c, x + 4, y + 4, x + 36, y + 36, 6), 0, 1), green)
    elif step == "clear":
        row = {(2, i): "b" if i < 3 else "o" for i in range(8)}
        row.update({(3, 1): "g", (1, 6): "r", (3, 6): "r"})
        _mini_board(c, 60, 70, 8, 4, 44, row, palette, glow_row=2)
        for x in (90, 240, 390):
            c.fill(star_points_mask(c, x, 40, 18), "#ffe680")
    else:
        board = {(r, col): "borg"[(r + col) % 4] for r in range(4) for col in range(8)
                 if (r, col) not in ((0, 2), (1, 5), (3, 7), (2, 0))}
        _mini_board(c, 60, 20, 8, 4, 44, board, palette)
        # A tray piece too big for any hole, crossed out.
        for dx in (0, 40, 80):
            c.fill(rrect(c, 170 + dx, 230, 206 + dx, 266, 7), orange)
        x_mask = np.maximum(lines(c, [(160, 215), (300, 285)], 12), lines(c, [(300, 215), (160, 285)], 12))
        c.fill(x_mask, "#ff5c5c")
    return c


def star_points_mask(c, cx, cy, r):
    return polygon(c, star_points(cx, cy, r, r * 0.45))
