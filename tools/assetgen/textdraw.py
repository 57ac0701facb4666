"""Words in pictures: installed fonts found through fontconfig, text drawn as coverage masks."""

import functools
import subprocess

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

# The fontconfig patterns the pictures use; the same families back the game's font aliases.
LATIN_BOLD = "DejaVu Sans:bold"
LATIN_REGULAR = "DejaVu Sans"
CJK = "WenQuanYi Micro Hei"


class FontMissing(RuntimeError):
    pass


@functools.lru_cache(maxsize=None)
def font_file(pattern):
    """The file fontconfig picks for a pattern; CJK patterns must really give a CJK font."""
    try:
        out = subprocess.run(["fc-match", "-f", "%{file}\n%{family}", pattern],
                             check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        raise FontMissing(f"fc-match failed for '{pattern}': {e}")
    path, _, family = out.partition("\n")
    wanted = pattern.split(":")[0].lower()
    if wanted not in family.lower():
        raise FontMissing(f"no installed font for '{pattern}' (fontconfig offers '{family}'); "
                          f"run scripts/install-deps")
    return path


def has_cjk(text):
    return any(0x2E80 <= ord(ch) <= 0x9FFF or 0xF900 <= ord(ch) <= 0xFAFF or 0xFF00 <= ord(ch) <= 0xFFEF
               for ch in text)


@functools.lru_cache(maxsize=None)
def font(text_is_cjk, size, bold=True):
    pattern = CJK if text_is_cjk else (LATIN_BOLD if bold else LATIN_REGULAR)
    return ImageFont.truetype(font_file(pattern), int(size), index=0)


def text_font(text, size, bold=True):
    return font(has_cjk(text), int(size), bold)


def measure(text, size, bold=True, stroke=0):
    f = text_font(text, size, bold)
    x0, y0, x1, y1 = f.getbbox(text, stroke_width=stroke, anchor="ls")
    return x1 - x0, y1 - y0


def fit_size(text, max_w, max_h, start, bold=True, stroke_frac=0.0):
    """The largest size at most `start` at which the text fits the box."""
    size = int(start)
    while size > 8:
        w, h = measure(text, size, bold, int(size * stroke_frac))
        if w <= max_w and h <= max_h:
            return size
        size -= 2
    return size


def dilate(img, radius):
    """The coverage grown by `radius` pixels in every direction (a rounded octagon).

    Square and plus-shaped steps of one pixel alternate, so the corners stay nearly round."""
    if radius <= 0:
        return img
    box = img.getbbox()
    if box is None:
        return img
    # Only the words and a margin of the radius are worked on, not the whole picture.
    r = int(radius) + 1
    x0, y0 = max(0, box[0] - r), max(0, box[1] - r)
    x1, y1 = min(img.width, box[2] + r), min(img.height, box[3] + r)
    out = img.copy()
    out.paste(_grow(img.crop((x0, y0, x1, y1)), int(radius)), (x0, y0))
    return out


def _grow(img, radius):
    a = np.asarray(img, dtype=np.uint8)
    for step in range(radius):
        if step % 2 == 0:
            a = np.asarray(Image.fromarray(a).filter(ImageFilter.MaxFilter(3)))
        else:
            b = a.copy()
            np.maximum(b[1:, :], a[:-1, :], out=b[1:, :])
            np.maximum(b[:-1, :], a[1:, :], out=b[:-1, :])
            np.maximum(b[:, 1:], a[:, :-1], out=b[:, 1:])
            np.maximum(b[:, :-1], a[:, 1:], out=b[:, :-1])
            a = b
    return Image.fromarray(a)


def text_mask(c, text, cx, cy, size, bold=True, stroke=0, supersample=2):
    """Coverage of the text centred at (cx, cy) on canvas c, optionally thickened by a stroke.

    Chinese text in the one CJK font has a single weight; thickening it in the same colour makes
    it as heavy as the bold Latin lettering beside it. The CJK font's outlines do not take the
    font rasteriser's stroke: it fills the enclosed counters of characters such as 圖 and 團
    solid, so Chinese text is thickened by growing its coverage instead."""
    s = supersample
    cjk = has_cjk(text)
    grow = int(round(stroke * s))
    if cjk and bold and stroke == 0:
        # Thin, in supersampled pixels, and none below about 42 points: the gaps inside dense
        # characters are only a few pixels wide there and close up under any emboldening.
        grow = int(size * s * 0.012)
    f = font(cjk, int(size * s), bold)
    img = Image.new("L", (c.w * s, c.h * s), 0)
    ImageDraw.Draw(img).text((cx * s, cy * s), text, font=f, fill=255, anchor="mm",
                             stroke_width=0 if cjk else grow, stroke_fill=255, align="center")
    if cjk:
        img = dilate(img, grow)
    img = img.resize((c.w, c.h), Image.BOX)
    return np.asarray(img, dtype=np.float32) / 255.0
