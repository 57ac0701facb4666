"""Text contrast of the finished resource tree, measured as a reader sees it: every text a layout
draws on a picture of its own (panels, dialogs) against the picture under it, the play screen's
scores against every theme's background, and every theme's title lettering against its outline.
Each must reach 4.5 : 1 (the usual bar for text that has to be read at a glance)."""

import json
import os

import numpy as np
from PIL import Image

from canvas import hex_rgb

LEAST = 4.5
# The play screen's scores, by layout name: how many digits wide their box is measured.
SCORES = {"scoreText": 3, "bestScoreText": 3}


def luminance(rgb):
    """Relative luminance of sRGB values in 0..1 (any array shape, channels last)."""
    c = np.asarray(rgb, dtype=np.float64)
    lin = np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)
    return lin[..., 0] * 0.2126 + lin[..., 1] * 0.7152 + lin[..., 2] * 0.0722


def ratio(a, b):
    hi, lo = max(a, b), min(a, b)
    return (hi + 0.05) / (lo + 0.05)


def text_vs(picture_luma, text_luma):
    """The contrast a text has over a patch: against its patch's nearest tenth (the lightest
    pixels under a light text, the darkest under a dark one)."""
    flat = np.sort(picture_luma.ravel())
    if flat.size == 0:
        return None
    near = flat[int(flat.size * 0.9)] if text_luma > np.median(flat) else flat[int(flat.size * 0.1)]
    return ratio(text_luma, near)


def picture_luma(path):
    img = np.asarray(Image.open(path).convert("RGBA"), dtype=np.float64) / 255.0
    # A see-through pixel shows what is under the panel; such pixels are left out.
    return luminance(img[..., :3]), img[..., 3]


def patch(luma, alpha, x0, y0, x1, y1):
    h, w = luma.shape
    x0, x1 = max(0, int(x0)), min(w, int(x1))
    y0, y1 = max(0, int(y0)), min(h, int(y1))
    if x1 <= x0 or y1 <= y0:
        return np.zeros((0,))
    p, a = luma[y0:y1, x0:x1], alpha[y0:y1, x0:x1]
    return p[a > 0.9]


def resolve(out, order, name):
    for folder in order:
        p = os.path.join(out, folder, name)
        if os.path.isfile(p):
            return p
    return None


def text_colour(node):
    return luminance(np.array(node.get("color", [255, 255, 255])[:3]) / 255.0)


def panel_texts(out, layout, order, label):
    """Texts drawn on their parent's picture: the picture sampled around the text's place."""
    problems = []

    def visit(node, parent_picture):
        picture = parent_picture
        if node.get("file") and node.get("kind") in ("ImageView", "Sprite"):
            path = resolve(out, order, node["file"])
            picture = picture_luma(path) if path else None
        if node.get("kind") == "Text" and parent_picture is not None:
            luma, alpha = parent_picture
            x, y = node.get("position", [0, 0])
            size = float(node.get("fontSize", 40))
            row = luma.shape[0] - y
            p = patch(luma, alpha, x - size * 0.6, row - size * 0.4, x + size * 0.6, row + size * 0.4)
            c = text_vs(p, text_colour(node))
            if c is not None and c < LEAST:
                problems.append(f"{label}: text '{node.get('name')}' has contrast {c:.2f} : 1 on its panel")
        for ch in node.get("children", []):
            visit(ch, picture if node.get("kind") in ("ImageView", "Sprite") else parent_picture)

    visit(layout["root"], None)
    return problems


def scores_on_backgrounds(out, layout, folder, themes, design_h, label):
    problems = []
    nodes = {}

    def collect(node):
        if node.get("name") in SCORES:
            nodes[node["name"]] = node
        for ch in node.get("children", []):
            collect(ch)

    collect(layout["root"])
    for t in themes:
        path = os.path.join(out, folder, t["gameBg"])
        if not os.path.isfile(path):
            continue
        luma, alpha = picture_luma(path)
        margin = (luma.shape[0] - design_h) / 2.0
        for name, node in nodes.items():
            x, y = node["position"]
            size = float(node.get("fontSize", 40))
            width = size * 0.62 * SCORES[name]
            ax = node.get("anchor", [0.5, 0.5])[0]
            left = x - width * ax
            row = luma.shape[0] - margin - y
            p = patch(luma, alpha, left, row - size * 0.4, left + width, row + size * 0.4)
            c = text_vs(p, text_colour(node))
            if c is not None and c < LEAST:
                problems.append(f"{label}/{t['key']}: '{name}' has contrast {c:.2f} : 1 on {t['gameBg']}")
    return problems


def titles(themes):
    problems = []
    for t in themes:
        edge = luminance(np.array(hex_rgb(t["titleEdge"])[:3]))
        for fill in t["titleFill"]:
            c = ratio(luminance(np.array(hex_rgb(fill)[:3])), edge)
            if c < LEAST:
                problems.append(f"title of {t['key']}: lettering {fill} on its outline {t['titleEdge']} is {c:.2f} : 1")
    return problems


def check(out, layout_names, device_dirs, design, themes, first_language):
    problems = titles(themes)
    for dev, folder in device_dirs.items():
        order = [folder, "res", "res/common", first_language]
        for name in layout_names:
            path = os.path.join(out, folder, name + ".json")
            with open(path, encoding="utf-8") as f:
                layout = json.load(f)
            problems += panel_texts(out, layout, order, f"{dev}/{name}")
            if name == "gameScene":
                problems += scores_on_backgrounds(out, layout, folder, themes, design[dev][1], f"{dev}/{name}")
    return problems
