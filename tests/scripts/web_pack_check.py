#!/usr/bin/env python3
"""Runs scripts/web-pack on a small assets folder and the interface font and checks what it
lays out: JSON without whitespace but with every string and number as written, other files as
they are, no touch scripts, a font subset that keeps the interface's characters; and that a
broken JSON file stops it with the file's name. Exits 1 naming every fault."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
pack = os.path.join(root, "scripts", "web-pack")
font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
work = tempfile.mkdtemp(prefix="web-pack-check-")
faults = []


def write(rel, text):
    path = os.path.join(work, "assets", rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


scene = (
    '{\n  "objects": [\n    {"name": "A \\"quoted\\" name\\\\", "text": "two  spaces\\tand a tab",\n'
    '     "values": [1.50, -0.0, 1e5, 12345678901234567890],\n     "word": "caf\u00e9 \u2014 \u00bd"}\n  ]\n}\n'
)
write("scenes/Tricky.scene", scene)
write("templates/ui/Panel.template", '{ "a" : { "b" : [ ] , "c" : { } } }\n')
write("shaders/ui.frag", "#version 300 es\n// a comment\nvoid main() {}\n")
write("input/level1.input", "frame 10 0 began 270 300\n")
write("scenes/.Level1.scene.swp", "editor swap file")

out = os.path.join(work, "out")
r = subprocess.run([sys.executable, pack, os.path.join(work, "assets"), font, out],
                   capture_output=True, text=True)
if r.returncode != 0:
    faults.append(f"web-pack failed: {r.stderr.strip()}")
else:
    def read(rel):
        with open(os.path.join(out, rel), encoding="utf-8") as f:
            return f.read()

    # Line breaks stay, so a packed file's errors name the source's lines.
    expected_scene = (
        '{\n"objects":[\n{"name":"A \\"quoted\\" name\\\\","text":"two  spaces\\tand a tab",\n'
        '"values":[1.50,-0.0,1e5,12345678901234567890],\n"word":"caf\u00e9 \u2014 \u00bd"}\n]\n}\n'
    )
    if read("assets/scenes/Tricky.scene") != expected_scene:
        faults.append(f"the packed scene is {read('assets/scenes/Tricky.scene')!r}")
    if read("assets/templates/ui/Panel.template") != '{"a":{"b":[],"c":{}}}\n':
        faults.append(f"the packed template is {read('assets/templates/ui/Panel.template')!r}")
    if read("assets/shaders/ui.frag") != "#version 300 es\n// a comment\nvoid main() {}\n":
        faults.append("the shader was changed")
    if os.path.exists(os.path.join(out, "assets", "input")):
        faults.append("the touch scripts were packed")
    if os.path.exists(os.path.join(out, "assets", "scenes", ".Level1.scene.swp")):
        faults.append("an editor's swap file was packed")
    packed_font = os.path.join(out, "fonts", os.path.basename(font))
    size = os.path.getsize(packed_font) if os.path.exists(packed_font) else 0
    if not 0 < size < os.path.getsize(font) // 10:
        faults.append(f"the packed font is {size} bytes (the full one {os.path.getsize(font)})")
    else:
        # The packer's own glyph-by-glyph check passed; here the characters are only counted.
        check = ("from fontTools.ttLib import TTFont; import sys; m = TTFont(sys.argv[1]).getBestCmap(); "
                 "print(sum(1 for c in range(32, 256) if c in m), max(m))")
        counted = subprocess.run(["/usr/bin/python3", "-c", check, packed_font], capture_output=True, text=True)
        if counted.stdout.split() != ["191", "255"]:
            faults.append(f"the packed font maps {counted.stdout.strip() or counted.stderr.strip()} "
                          "(expected the 191 characters DejaVu Sans has in U+0020 to U+00FF, none beyond)")

# A broken file stops the packing, with its name.
write("scenes/Broken.scene", '{"objects": [}')
r = subprocess.run([sys.executable, pack, os.path.join(work, "assets"), font, os.path.join(work, "out2")],
                   capture_output=True, text=True)
if r.returncode == 0 or "Broken.scene" not in r.stderr:
    faults.append(f"a broken scene was packed or not named (exit {r.returncode}: {r.stderr.strip()})")
os.remove(os.path.join(work, "assets", "scenes", "Broken.scene"))
write("scenes/Twice.scene", '{"a": 1, "a": 2}')
r = subprocess.run([sys.executable, pack, os.path.join(work, "assets"), font, os.path.join(work, "out3")],
                   capture_output=True, text=True)
if r.returncode == 0 or "Twice.scene" not in r.stderr:
    faults.append(f"a key given twice was packed (exit {r.returncode}: {r.stderr.strip()})")

shutil.rmtree(work, ignore_errors=True)
for f in faults:
    print(f"web-pack check: {f}")
sys.exit(1 if faults else 0)
