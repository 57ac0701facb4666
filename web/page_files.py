#!/usr/bin/env python3
"""Makes the files the page carries: its resource tree, its fonts and its text files.

resources/: the game's resource tree made smaller to download while it looks and sounds the
same: PNG pictures reduced to a palette where pngquant reaches its quality floor (else kept),
JPEG pictures saved again at quality 85 where that is smaller, the music at 96 kbit/s. Names
and formats stay as they are.

fonts/: the fonts the engine's page font table names, found with fontconfig by the same
patterns the desktop uses, each cut down to the characters the game can show (printable ASCII
and Latin-1 for every font; for the Chinese font also every character of the Java side's text
files, the layouts, the picture words and the game's sources). texts/: the Java side's
localised text files, which the page's platform side reads.
Usage: page_files.py --source REPO --resources TREE --out DIR
"""
import argparse
import glob
import io
import os
import shutil
import subprocess
import sys

from PIL import Image

from fontTools import subset
from fontTools.ttLib import TTFont

# File name in the page's /fonts -> fontconfig pattern (the page's font table in FontCache.cpp).
FONTS = {
    "DejaVuSans.ttf": "DejaVu Sans",
    "DejaVuSans-Bold.ttf": "DejaVu Sans:bold",
    "DejaVuSansCondensed.ttf": "DejaVu Sans Condensed",
    "WenQuanYiMicroHei.ttf": "WenQuanYi Micro Hei",
}
CHINESE_FONT = "WenQuanYiMicroHei.ttf"

# Every font: printable ASCII, Latin-1, the dashes, quotes, bullet and ellipsis of sentences.
LATIN = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100)) | set(range(0x2010, 0x2027))


def font_file(pattern):
    """The file and face index fontconfig picks for a pattern."""
    out = subprocess.run(["fc-match", "--format=%{file}\n%{index}", pattern], check=True, capture_output=True,
                         text=True).stdout.split("\n")
    return out[0], int(out[1] or 0)


def characters_of(paths):
    chars = set()
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            chars.update(ord(c) for c in f.read() if ord(c) >= 0x80 and c != "\ufffd")
    return chars


def cut(source, index, unicodes, target):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    font = TTFont(source, fontNumber=index, lazy=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(unicodes))
    subsetter.subset(font)
    font.save(target)


def lighter_resources(tree, target):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(tree, target)
    pngs = sorted(glob.glob(os.path.join(target, "**", "*.png"), recursive=True))
    # In place (--force --ext .png); a picture below the quality floor or not smaller is kept.
    jobs = str(os.cpu_count() or 1)
    subprocess.run(["xargs", "-0", "-P", jobs, "-n", "8", "pngquant", "--quality=80-100", "--speed", "4",
                    "--skip-if-larger", "--strip", "--force", "--ext", ".png"],
                   input="\0".join(pngs).encode(), check=False, stderr=subprocess.DEVNULL)
    for path in glob.glob(os.path.join(target, "**", "*.jpg"), recursive=True):
        again = io.BytesIO()
        with Image.open(path) as picture:
            picture.save(again, "JPEG", quality=85, optimize=True)
        if again.tell() < os.path.getsize(path):
            with open(path, "wb") as f:
                f.write(again.getvalue())
    for path in glob.glob(os.path.join(target, "**", "*.mp3"), recursive=True):
        smaller = path + ".tmp"
        subprocess.run(["lame", "--quiet", "--mp3input", "-b", "96", path, smaller], check=True)
        if os.path.getsize(smaller) < os.path.getsize(path):
            os.replace(smaller, path)
        else:
            os.remove(smaller)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    lighter_resources(args.resources, os.path.join(args.out, "resources"))
    src = args.source
    texts = sorted(glob.glob(os.path.join(src, "java", "res", "*.properties")))
    if not texts:
        sys.exit("page_files: no text files in java/res")
    shown = texts + glob.glob(os.path.join(src, "assets", "layouts", "*.json")) + \
        [os.path.join(src, "assets", "words.json")] + \
        glob.glob(os.path.join(src, "game", "**", "*.cpp"), recursive=True)
    wide = characters_of(shown)

    fonts = os.path.join(args.out, "fonts")
    shutil.rmtree(fonts, ignore_errors=True)
    os.makedirs(fonts)
    for name, pattern in FONTS.items():
        path, index = font_file(pattern)
        unicodes = LATIN | wide if name == CHINESE_FONT else LATIN | {c for c in wide if c < 0x3000}
        cut(path, index, unicodes, os.path.join(fonts, name))

    folder = os.path.join(args.out, "texts")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for path in texts:
        shutil.copy(path, folder)


if __name__ == "__main__":
    main()
