#!/usr/bin/env python3
"""Draws the generated layouts roughly as the screens show them (for judging the art by eye):
python3 preview.py <resource root> <out folder> [phone|pad] [en_lproj|zh-Hans_lproj|zh-Hant_lproj]"""

import json
import os
import sys

from PIL import Image, ImageDraw, ImageFont

import textdraw

THEMES = [("bg_dark.jpg", "bg_game_dark.jpg", "img_title.png", ["cloud1", "cloud2", "cloud3", "cloud4"]),
          ("bg_bright.jpg", "bg_game_bright.jpg", "img_title_bright.png",
           ["brightCloud1", "brightCloud2", "brightCloud3", "brightCloud4"]),
          ("bg_tree.jpg", "bg_game_tree.jpg", "img_title_green.png", ["forestEffect"]),
          ("bg_snow.jpg", "bg_game_snow.jpg", "img_title_snow.png", ["Particle_snow"]),
          ("bg_sunset.jpg", "bg_game_sunset.jpg", "img_title_sunset.png",
           ["img_cloud_sunset", "img_cloud_sunset2", "img_wave", "ParticleStar"])]
SCENERY = {n for t in THEMES for n in t[3]}
PIECES = ["img_orange.png", "img_blue.png", "img_pink.png", "img_skyblue.png", "img_red.png", "img_green.png",
          "img_lightred.png", "img_yellowgreen.png", "img_yellow.png"]


class Tree:
    def __init__(self, root, device, lang):
        self.root = root
        self.order = [f"res/{device}", "res", "res/common", lang]
        self.device = device
        self.design = (1080, 1920) if device == "phone" else (1536, 2048)

    def find(self, name):
        for folder in self.order + [""]:
            p = os.path.join(self.root, folder, name)
            if os.path.isfile(p):
                return p
        raise FileNotFoundError(name)

    def picture(self, name):
        return Image.open(self.find(name)).convert("RGBA")

    def layout(self, name):
        with open(self.find(name + ".json"), encoding="utf-8") as f:
            return json.load(f)


def node_size(tree, n):
    if "size" in n:
        return n["size"]
    for key in ("file", "normal", "background"):
        if n.get(key) and n.get("kind") != "Particle":
            return list(tree.picture(n[key]).size)
    return [0, 0]


def draw_node(tree, img, n, ox, oy, scale, overrides):
    """(ox, oy): the parent's bottom-left corner on the image, design points, y up."""
    name = n.get("name", "")
    vis = overrides.get(name, {}).get("visible", n.get("visible", True))
    if not vis:
        return
    n = dict(n, **{k: v for k, v in overrides.get(name, {}).items() if k != "visible"})
    sx = n.get("scale", 1)
    sx, sy = (sx, sx) if not isinstance(sx, list) else sx
    sx, sy = sx * scale, sy * scale
    ax, ay = n.get("anchor", [0.5, 0.5])
    px, py = n.get("position", [0, 0])
    w, h = node_size(tree, n)
    kind = n.get("kind", "Node")
    if kind == "Text":
        text = n.get("text", "")
        size = int(n.get("fontSize", 24) * sy)
        face = n.get("font", "")
        font = textdraw.text_font(text, max(8, size), True)
        if face.startswith("Helvetica") and not textdraw.has_cjk(text):
            font = ImageFont.truetype(textdraw.font_file("DejaVu Sans Condensed"), max(8, size))
        lines = text.split("\n")
        tw = max(font.getbbox(line)[2] for line in lines) if lines else 0
        th = int(size * 1.2 * len(lines))
        w, h = tw / sy, th / sy
        x0 = ox + px * scale - ax * tw
        y0 = oy + py * scale - ay * th
        d = ImageDraw.Draw(img)
        d.multiline_text((x0, img.height - (y0 + th)), text, font=font, fill=tuple(n.get("color", [255, 255, 255])),
                         align="center", spacing=int(size * 0.2))
    else:
        x0 = ox + px * scale - ax * w * sx
        y0 = oy + py * scale - ay * h * sy
        pic = None
        if kind in ("Sprite", "ImageView") and n.get("file"):
            pic = tree.picture(n["file"])
        elif kind == "Button":
            pic = tree.picture(n["normal"])
        elif kind == "CheckBox":
            pic = tree.picture(n["background"])
            if n.get("selected"):
                pic.alpha_composite(tree.picture(n["cross"]).resize(pic.size))
        elif kind == "Particle":
            d = ImageDraw.Draw(img)
            cx, cy = ox + px * scale, img.height - (oy + py * scale)
            d.ellipse([cx - 6, cy - 6, cx + 6, cy + 6], outline=(255, 255, 0, 255))
        if pic is not None:
            if n.get("scale9") and "size" in n:
                pic = pic.resize((int(w), int(h)))
            pic = pic.resize((max(1, int(w * sx)), max(1, int(h * sy))), Image.LANCZOS)
            img.alpha_composite(pic, (int(round(x0)), int(round(img.height - (y0 + h * sy)))))
    for ch in n.get("children", []):
        draw_node(tree, img, ch, x0, y0, scale * (sx / scale if scale else 1), overrides)


def adjust(tree, name, lay):
    """What the screens' code does to a layout once it is loaded."""
    def child(n, path):
        for part in path.split("/"):
            n = next(c for c in n["children"] if c.get("name") == part)
        return n

    def lower(n, dy):
        n["position"] = [n["position"][0], n["position"][1] - dy]

    root = lay["root"]
    if name == "settingLayer":
        box = child(root, "Panel_1/settingboxImage")
        box["size"] = [box["size"][0], box["size"][1] - 180]
        for part, dy in (("titleText", 220), ("closeBtn", 190), ("imgBoxMusic", 240), ("imgBoxThemes", 260)):
            lower(child(box, part), dy)
    elif name == "alertLayer":
        for part in ("titleText", "messageText", "okBtn"):
            child(root, part)["visible"] = False
    elif name == "MainScene":
        if tree.device == "phone":
            for part, dy in (("titleImage", 20), ("normalBtn", 80), ("difficultBtn", 80), ("funnyBtn", 80),
                             ("playBtn", 90), ("cloud4", 80)):
                lower(child(root, part), dy)
        play = child(root, "playBtn")
        child(root, "setBtn")["position"] = [play["position"][0], play["position"][1] - 260]
        child(root, "gamecenterBtn")["visible"] = False


def render(tree, layout_name, overrides=None, base=None, dim=0):
    W, H = tree.design
    img = base.copy() if base is not None else Image.new("RGBA", (W, H), (0, 0, 0, 255))
    if dim:
        img.alpha_composite(Image.new("RGBA", (W, H), (0, 0, 0, dim)))
    lay = tree.layout(layout_name)
    adjust(tree, layout_name, lay)
    draw_node(tree, img, lay["root"], 0, 0, 1.0, overrides or {})
    return img


def game_screen(tree, theme):
    W, H = tree.design
    img = render(tree, "gameScene", {"bgSprite": {"file": THEMES[theme][1]}})
    cell = tree.picture("img_gray.png")
    bx, by = (W - 916) // 2, H // 2 - 320
    filled = {(0, c): PIECES[c % 9] for c in range(9)}
    filled.update({(1, 2): PIECES[1], (1, 3): PIECES[1], (2, 2): PIECES[1], (5, 5): PIECES[8], (5, 6): PIECES[8]})
    barrier = tree.picture("img_effect_barrier.png")
    eraser = tree.picture("img_effect_cross.png")
    for r in range(10):
        for c in range(10):
            x, y = bx + c * 92, H - (by + r * 92 + 88)
            pic = tree.picture(filled[(r, c)]) if (r, c) in filled else cell
            img.alpha_composite(pic, (x, y))
            if (r, c) == (7, 3):
                img.alpha_composite(barrier, (x, y))
            if (r, c) == (3, 7):
                img.alpha_composite(eraser, (x, y))
    tray_h = 428 if tree.device == "phone" else 518
    shapes = [[(0, 0), (0, 1), (0, 2), (1, 0), (2, 0)], [(0, 0), (1, 0), (0, 1), (1, 1)], [(0, 0), (0, 1), (0, 2)]]
    colours = ["img_blue.png", "img_skyblue.png", "img_red.png"]
    for slot, (shape, col) in enumerate(zip(shapes, colours)):
        rows = max(r for r, _ in shape) + 1
        cols = max(c for _, c in shape) + 1
        pw, ph = (cols - 1) * 46 + 44, (rows - 1) * 46 + 44
        cx = [W / 4 - 50, W / 2, 3 * W / 4 + 50][slot]
        x0, y0 = cx - pw / 2, tray_h / 2 - ph / 2 + 82
        small = tree.picture(col).resize((44, 44), Image.LANCZOS)
        for r, c in shape:
            img.alpha_composite(small, (int(x0 + c * 46), int(H - (y0 + r * 46 + 44))))
    return img


def main():
    root, out = sys.argv[1], sys.argv[2]
    device = sys.argv[3] if len(sys.argv) > 3 else "phone"
    lang = sys.argv[4] if len(sys.argv) > 4 else "en_lproj"
    tree = Tree(root, device, lang)
    os.makedirs(out, exist_ok=True)
    size = (540, 960) if device == "phone" else (768, 1024)
    for i, (bg, _, title, shown) in enumerate(THEMES):
        ov = {"bgSprite": {"file": bg}, "titleImage": {"file": title}}
        for name in SCENERY:
            ov[name] = {"visible": name in shown}
        ov["normalBtn"] = {"normal": "btn_normal_hl.png"}
        img = render(tree, "MainScene", ov)
        img.convert("RGB").resize(size, Image.LANCZOS).save(os.path.join(out, f"menu{i}_{device}_{lang}.png"))
    game = game_screen(tree, 0)
    game.convert("RGB").resize(size, Image.LANCZOS).save(os.path.join(out, f"game_{device}_{lang}.png"))
    for name, dim in (("pauseLayer", 102), ("settingLayer", 102), ("alertLayer", 153), ("scoreLayer", 178)):
        img = render(tree, name, {"CheckBox1": {"selected": True}, "musicCheckBox": {"selected": True}},
                     base=game, dim=dim)
        img.convert("RGB").resize(size, Image.LANCZOS).save(os.path.join(out, f"{name}_{device}_{lang}.png"))


if __name__ == "__main__":
    main()
