"""Layout files from the templates in assets/layouts: per-device values picked, timelines expanded."""

import json

DEVICES = ("phone", "pad")
FRAME_KEYS = ("phone", "pad")


def pick(value, device):
    """A template value is either plain or {"phone": .., "pad": ..}; nested structures too."""
    if isinstance(value, dict):
        if set(value.keys()) and set(value.keys()) <= set(FRAME_KEYS):
            return value[device]
        return {k: pick(v, device) for k, v in value.items() if not k.startswith("_")}
    if isinstance(value, list):
        return [pick(v, device) for v in value]
    return value


def expand_timeline(t):
    """Turns the template's shorthand into key-frame tracks.

    drift: [sprite, dx, dy] moves a sprite out and back over the whole loop (ping-pong), so the
    last frame equals the first. wave: slides by exactly one wave period across the loop, which
    looks the same at both ends, and bobs twice on the way."""
    n = int(t["duration"])
    tracks = []
    for name, dx, dy in t.get("drift", []):
        tracks.append({"node": name, "property": "position", "frames": [
            {"frame": 0, "value": [0, 0]},
            {"frame": n // 4, "value": [dx * 0.5, dy]},
            {"frame": n // 2, "value": [dx, 0]},
            {"frame": 3 * n // 4, "value": [dx * 0.5, -dy]},
            {"frame": n, "value": [0, 0]}]})
    w = t.get("wave")
    if w:
        p, bob = w["period"], w["bob"]
        frames = []
        for k in range(5):
            frames.append({"frame": k * n // 4, "value": [-p * k / 4.0, -bob if k % 2 else 0]})
        tracks.append({"node": w["node"], "property": "position", "frames": frames})
    for tr in t.get("tracks", []):
        tracks.append(tr)
    return {"fps": t.get("fps", 60), "duration": n, "tracks": tracks}


def build(template, device):
    out = {"root": pick(template["root"], device)}
    if "timeline" in template:
        out["timeline"] = expand_timeline(pick(template["timeline"], device))
    return out


def walk(node, path=""):
    here = f"{path}/{node.get('name', '')}"
    yield here, node
    for ch in node.get("children", []):
        yield from walk(ch, here)


def referenced_files(layout):
    """Every picture or description file a layout names."""
    files = set()
    for _, node in walk(layout["root"]):
        for key in ("file", "normal", "pressed", "disabled", "background", "cross"):
            v = node.get(key)
            if v:
                files.add(v)
    return files


def check(layout, name):
    """Structural sanity of a built layout; answers a list of problems."""
    problems = []
    names = [n.get("name") for _, n in walk(layout["root"])]
    seen = set()
    for nm in names:
        if not nm:
            problems.append(f"{name}: a node without a name")
        elif nm in seen:
            problems.append(f"{name}: node name '{nm}' used twice")
        seen.add(nm)
    if "timeline" in layout:
        for tr in layout["timeline"]["tracks"]:
            if tr["node"] not in seen:
                problems.append(f"{name}: timeline track for missing node '{tr['node']}'")
    return problems


def write(template_path, device, out_path):
    with open(template_path, encoding="utf-8") as f:
        template = json.load(f)
    layout = build(template, device)
    with open(out_path, "w", encoding="utf-8") as f:
        json.dump(layout, f, indent=1, ensure_ascii=False)
        f.write("\n")
    return layout
