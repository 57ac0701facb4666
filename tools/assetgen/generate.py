#!/usr/bin/env python3
"""Builds the game's whole resource tree (pictures, layouts, particles, sounds, font aliases)
from the sources in assets/ into one output folder; nothing is downloaded."""

import argparse
import json
import multiprocessing
import os
import plistlib
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import contrast  # noqa: E402
import layouts  # noqa: E402
import pictures as P  # noqa: E402
import scenery  # noqa: E402
import sounds  # noqa: E402

# Where each kind of file lives. The game searches the device folder, "res", "res/common" and
# the language folder last (first only after a language change), so a worded picture may only
# exist in the language folders or the language folder would never be reached at launch.
DEVICE_DIRS = {"phone": "res/phone", "pad": "res/pad"}
SHARED_UI = "res"
SHARED_GAME = "res/common"
SOUND_DIR = "sounds_android"
DESIGN = {"phone": (1080, 1920), "pad": (1536, 2048)}
# Backgrounds are a little taller than the phone design so taller screens stay covered.
BG_SIZE = {"phone": (1080, 2160), "pad": (1536, 2048)}
TRAY_H = {"phone": 428, "pad": 518}


def load(assets, name):
    with open(os.path.join(assets, name), encoding="utf-8") as f:
        return json.load(f)


# ---- the list of pictures ---------------------------------------------------------------------

def picture_jobs(assets):
    themes = load(assets, "themes.json")
    words = load(assets, "words.json")
    langs = words["languages"]
    modes = themes["modes"]
    T = themes["themes"]
    jobs = []

    def add(rel, fn, *args):
        jobs.append((rel, fn, args))

    g = SHARED_GAME
    add(f"{g}/img_gray.png", P.cell_empty)
    for name, col in themes["pieces"].items():
        add(f"{g}/{name}", P.cell_piece, col)
    add(f"{g}/img_effect_barrier.png", P.barrier)
    for kind in ("trans", "vert", "cross"):
        add(f"{g}/img_effect_{kind}.png", P.eraser, kind)
    for mode in ("normal", "difficult", "funny"):
        add(f"{g}/img_share_{mode}.png", P.share_medal, mode, modes[mode])
    for t in T:
        aid = t["aid"]
        add(f"{g}/aid_glow_{t['key']}.png", P.aid_glow, aid["glow"])
        add(f"{g}/aid_warn_{t['key']}.png", P.aid_warning, aid["warn"])
        add(f"{g}/aid_take_{t['key']}.png", P.aid_taken, aid["glow"])
        add(f"{g}/aid_dim_{t['key']}.png", P.aid_veil, aid["dim"])
    for step in ("drag", "clear", "end"):
        add(f"{g}/help_{step}.png", P.help_step, step, themes["pieces"])
    add(f"{g}/particle_spark.png", P.tex_spark)
    add(f"{g}/particle_dot.png", P.tex_dot)
    add(f"{g}/particle_snow.png", P.tex_flake)
    add(f"{g}/particle_star.png", P.tex_star)

    u = SHARED_UI
    icon_buttons = [
        ("btn_setting_android", 140, "#7a5cf0", P.icons.gear),
        ("btn_gamecenter", 140, "#ffb020", P.icons.trophy),
        ("btn_home", 130, "#7a5cf0", P.icons.house),
        ("btn_pause", 130, "#ff9a1f", P.icons.pause),
        ("btn_restart", 200, "#ff9a1f", P.icons.restart),
        ("btn_resume", 200, "#36c46a", P.icons.play),
        ("btn_close", 110, "#ef4b4b", P.icons.cross_x),
        ("btn_gohome", 150, "#7a5cf0", P.icons.house),
        ("btn_share", 150, "#3f8cf2", P.icons.share),
        ("btn_hint", 110, "#36c46a", P.icons.bulb),
        ("btn_stats", 140, "#36a3c4", P.icons.bars),
    ]
    for name, size, col, fn in icon_buttons:
        add(f"{u}/{name}.png", P.round_icon, size, col, fn, False)
        if name == "btn_setting_android":
            # The second settings picture: the same gear, lit, shown while the picture reloads.
            add(f"{u}/btn_setting_android1.png", P.round_icon, size, "#9a82ff", fn, False)
        else:
            add(f"{u}/{name}_hl.png", P.round_icon, size, col, fn, True)
    add(f"{u}/btn_play.png", P.play_button, False)
    add(f"{u}/btn_play_hl.png", P.play_button, True)
    add(f"{u}/btn_music.png", P.round_icon, 200, "#3f8cf2", P.icons.note, False)
    add(f"{u}/btn_sound.png", P.round_icon, 200, "#3f8cf2", P.icons.speaker, False)
    add(f"{u}/img_check_off.png", P.check_off_mark, 200)
    add(f"{u}/img_best_icon.png", P.best_icon)
    add(f"{u}/img_pausebox.png", P.pause_box)
    add(f"{u}/img_settingbox.png", P.setting_box)
    add(f"{u}/img_box_music.png", P.sub_box, 760, 260)
    add(f"{u}/img_box_themes.png", P.sub_box, 760, 400)
    for i, key in enumerate(("night", "day", "forest", "snow", "sunset")):
        add(f"{u}/img_theme_{key}.png", P.theme_thumb, i, T)
    add(f"{u}/img_theme_tick.png", P.theme_tick)
    add(f"{u}/icon.png", P.app_icon)
    add(f"{u}/img_box.png", P.alert_box)
    add(f"{u}/img_cloud_night.png", P.cloud, 400, 180, "#5a5fa8", "#33366e", 11, 0.85)
    add(f"{u}/img_cloud_bright.png", P.cloud, 420, 200, "#ffffff", "#e3f1ff", 12, 1.0, "#b9d7f2")
    add(f"{u}/img_cloud_sunset.png", P.cloud, 460, 170, "#ffc2a1", "#d9668f", 13, 0.95)
    add(f"{u}/img_cloud_sunset2.png", P.cloud, 380, 150, "#ffb08a", "#b8507f", 14, 0.9)
    menu = load(assets, "layouts/MainScene.json")
    add(f"{u}/img_wave.png", P.wave, 2400, 260, menu["timeline"]["wave"]["period"])

    for dev, folder in DEVICE_DIRS.items():
        w, h = BG_SIZE[dev]
        dh = DESIGN[dev][1]
        for i, t in enumerate(T):
            add(f"{folder}/{t['menuBg']}", scenery.background, i, t, w, h, dh, True, TRAY_H[dev])
            add(f"{folder}/{t['gameBg']}", scenery.background, i, t, w, h, dh, False, TRAY_H[dev])

    for lang, folder in langs.items():
        for i, t in enumerate(T):
            add(f"{folder}/{t['title']}", P.title, words, t, lang)
        for mode in ("normal", "difficult", "funny"):
            add(f"{folder}/btn_{mode}.png", P.mode_button, words, mode, modes[mode], False, lang)
            add(f"{folder}/btn_{mode}_hl.png", P.mode_button, words, mode, modes[mode], True, lang)
            add(f"{folder}/img_mode_{mode}.png", P.mode_badge, words, mode, modes[mode], lang)
            add(f"{folder}/img_medal_{mode}.png", P.medal, words, mode, modes[mode], lang)
        add(f"{folder}/img_score.png", P.score_panel, words, lang)
        add(f"{folder}/img_bestscore.png", P.best_panel, words, lang)
        add(f"{folder}/btn_replay.png", P.text_button, 480, 140, "#36c46a", words["replay"][lang], False, "restart")
        add(f"{folder}/btn_replay_tap.png", P.text_button, 480, 140, "#36c46a", words["replay"][lang], True, "restart")
        add(f"{folder}/btn_box_yes.png", P.text_button, 300, 120, "#ef4b4b", words["yes"][lang], False, None)
        add(f"{folder}/btn_box_no.png", P.text_button, 300, 120, "#36c46a", words["no"][lang], False, None)
        add(f"{folder}/btn_ok.png", P.text_button, 300, 120, "#3f8cf2", words["ok"][lang], False, None)
        add(f"{folder}/bg_share_score.jpg", P.share_card, words, lang, False)
        add(f"{folder}/bg_share_score_pad.jpg", P.share_card, words, lang, True)
    return jobs


def run_picture(job):
    out, rel, fn, args = job
    canvas = fn(*args)
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if rel.endswith(".jpg"):
        canvas.save_jpeg(path)
    else:
        canvas.save_png(path)
    return rel


def run_sound(job):
    out, name = job
    return sounds.make(name, os.path.join(out, SOUND_DIR))


# ---- small text files -------------------------------------------------------------------------

def plist_fields(fields):
    """The description's fields as the property list holds them: numbers are reals unless they
    are counts by nature, colours and vectors arrays of reals."""
    out = {}
    for k, v in fields.items():
        if k == "maxParticles" or isinstance(v, bool):
            v = int(v)
        elif isinstance(v, (int, float)):
            v = float(v)
        elif isinstance(v, list):
            v = [float(x) for x in v]
        out[k] = v
    return out


def write_particles(assets, out):
    descs = load(assets, "particles.json")
    written = []
    for name, fields in descs.items():
        if name.startswith("_"):
            continue
        path = os.path.join(out, SHARED_GAME, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            plistlib.dump(plist_fields(fields), f, fmt=plistlib.FMT_XML, sort_keys=False)
        written.append((name, fields))
    return written


FONT_ALIASES = """\
# Font names the game asks for, mapped to installed free fonts (fontconfig patterns).
# A rounded, heavy display face for scores and titles:
BRLNSDB.TTF = DejaVu Sans:bold
# A plain sans serif for sentences, narrow enough for the dialog's two lines at size 55:
HelveticaNeueLTPro-Md.ttf = DejaVu Sans Condensed
# The face used for Chinese texts; it carries Latin letters as well:
Thonburi = WenQuanYi Micro Hei
"""


def write_fonts(out):
    path = os.path.join(out, SHARED_GAME, "fonts", "aliases.txt")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(FONT_ALIASES)


def write_layouts(assets, manifest, out):
    problems, refs = [], set()
    for name in manifest["layouts"]:
        src = os.path.join(assets, "layouts", name + ".json")
        for dev, folder in DEVICE_DIRS.items():
            path = os.path.join(out, folder, name + ".json")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            lay = layouts.write(src, dev, path)
            problems += layouts.check(lay, f"{folder}/{name}")
            refs |= layouts.referenced_files(lay)
    return problems, refs


# ---- checks ---------------------------------------------------------------------------------

def search_orders(langs):
    """The two shapes of the game's search order for every device and language."""
    for dev, folder in DEVICE_DIRS.items():
        for lang in langs.values():
            yield dev, lang, [folder, "res", "res/common", lang]
            yield dev, lang, [lang, folder, "res", "res/common"]


def resolve(out, order, name):
    for folder in order + [""]:
        p = os.path.join(out, folder, name)
        if os.path.isfile(p):
            return os.path.relpath(p, out)
    return None


def verify(out, manifest, langs, layout_refs, particle_defs):
    problems = []
    pics = manifest["pictures"]
    every_picture = set(pics["perLanguage"]) | set(pics["perDevice"]) | set(pics["shared"])
    for ref in layout_refs:
        if ref not in every_picture and ref not in manifest["particles"]:
            problems.append(f"a layout uses '{ref}', which the manifest does not list")
    for name, fields in particle_defs:
        tex = fields.get("textureFileName")
        if tex and tex not in every_picture:
            problems.append(f"{name} uses texture '{tex}', which the manifest does not list")
    names = (list(every_picture) + [n + ".json" for n in manifest["layouts"]] + manifest["particles"]
             + manifest["sounds"]["music"] + manifest["sounds"]["effects"] + ["fonts/aliases.txt"])
    for dev, lang, order in search_orders(langs):
        for n in names:
            hit = resolve(out, order, n)
            if hit is None:
                problems.append(f"'{n}' is not found for {dev}/{lang} in order {order}")
            elif n in pics["perLanguage"] and not hit.startswith(lang + os.sep):
                problems.append(f"worded '{n}' resolves to {hit} for {lang}, not to its language folder")
    # Nothing written that the manifest does not know about (a stray file would shadow nothing
    # today but hides mistakes in names).
    known = set(names)
    for root, _, files in os.walk(out):
        for fn in files:
            rel = os.path.relpath(os.path.join(root, fn), out)
            base = rel.split(os.sep, 2)[-1] if not rel.startswith(SOUND_DIR) else rel
            if rel == "manifest.json":
                continue
            if fn not in known and base not in known and rel not in known:
                problems.append(f"'{rel}' was written but is not in the manifest")
    return problems


# ---- the desktop's icons ----------------------------------------------------------------------

DESKTOP_ICON_SIZES = (48, 64, 128, 256, 512)


def write_desktop_icons(out, name):
    """The window's icon for the desktop's icon theme, drawn afresh at each size the theme keeps
    (out/hicolor/NxN/apps/<name>.png), from the same drawing as the window's own icon."""
    for size in DESKTOP_ICON_SIZES:
        path = os.path.join(out, "hicolor", f"{size}x{size}", "apps", name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        P.app_icon(size).save_png(path)
    print(f"assetgen: desktop icons ready in {out} ({len(DESKTOP_ICON_SIZES)} sizes)")
    return 0


# ---- main -------------------------------------------------------------------------------------

def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--assets", help="the assets/ source folder")
    ap.add_argument("--out", required=True, help="the resource root to (re)build")
    ap.add_argument("--jobs", type=int, default=2, help="worker processes (at most 4)")
    ap.add_argument("--desktop-icons", metavar="NAME",
                    help="only the desktop's icons, named NAME, into an icon theme folder at --out")
    args = ap.parse_args(argv)
    if args.desktop_icons:
        return write_desktop_icons(args.out, args.desktop_icons)
    if not args.assets:
        ap.error("--assets is needed to build the resource tree")
    started = time.time()

    manifest = load(args.assets, "manifest.json")
    words = load(args.assets, "words.json")
    out = os.path.abspath(args.out)
    staging = out + ".new"
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)

    jobs = [(run_picture, (staging,) + j) for j in picture_jobs(args.assets)]
    jobs += [(run_sound, (staging, n)) for n in sounds.NAMES]
    # The slowest jobs first, so the workers finish together.
    jobs.sort(key=lambda j: 0 if j[0] is run_sound or str(j[1][1]).endswith(".jpg") else 1)
    workers = max(1, min(4, args.jobs))
    ctx = multiprocessing.get_context("fork")
    with ctx.Pool(workers) as pool:
        results = [pool.apply_async(fn, (job,)) for fn, job in jobs]
        for r in results:
            r.get()

    write_fonts(staging)
    particle_defs = write_particles(args.assets, staging)
    problems, refs = write_layouts(args.assets, manifest, staging)
    shutil.copyfile(os.path.join(args.assets, "manifest.json"), os.path.join(staging, "manifest.json"))
    problems += verify(staging, manifest, words["languages"], refs, particle_defs)
    problems += contrast.check(staging, manifest["layouts"], DEVICE_DIRS, DESIGN, load(args.assets, "themes.json")["themes"],
                               next(iter(words["languages"].values())))
    if problems:
        for p in problems:
            print("assetgen: " + p, file=sys.stderr)
        print(f"assetgen: {len(problems)} problem(s); the resource tree was not replaced", file=sys.stderr)
        shutil.rmtree(staging, ignore_errors=True)
        return 1

    # Swap the finished tree in at once, so a half-built tree is never seen.
    old = out + ".old"
    shutil.rmtree(old, ignore_errors=True)
    if os.path.exists(out):
        os.rename(out, old)
    os.rename(staging, out)
    shutil.rmtree(old, ignore_errors=True)
    print(f"assetgen: resource tree ready in {out} ({len(jobs)} generated files, "
          f"{time.time() - started:.1f} s, {workers} workers)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
