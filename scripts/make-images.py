#!/usr/bin/env python3
"""Draws the PNG pictures of resources/images.

Navigation icons, as "@2x" files (40 x 40 pixels for 20 x 20 points): each module has one flat line icon
drawn twice, grey (normal row) and green (selected row). The shapes are ImageMagick drawing primitives on a
20 x 20 grid, scaled by 2.
Removal animation "loading_1.png" to "loading_12.png" (20 x 20 pixels): a ring of twelve spokes whose
brightest spoke moves one step clockwise per frame, so showing the frames in turn makes it spin.
Run from anywhere:
    python3 scripts/make-images.py
The other pictures of resources/images are hand-written SVG files.
"""
import math
import os
import subprocess

GREY = "rgb(102,102,102)"
GREEN = "rgb(78,187,71)"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")

# (normal file, selected file or None when one picture serves both, primitives)
ICONS = [
    ("ic_junk@2x.png", "icon_junk_cleaner@2x.png",
     ["line 3,5 17,5", "rectangle 8,2.5 12,5", "path 'M5,5 L6,17 L14,17 L15,5'",
      "line 8.5,8 8.5,14", "line 11.5,8 11.5,14"]),
    ("ic_app@2x.png", "quit_apps@2x.png",
     ["roundrectangle 3,3 8,8 1.5,1.5", "roundrectangle 12,3 17,8 1.5,1.5",
      "roundrectangle 3,12 8,17 1.5,1.5", "roundrectangle 12,12 17,17 1.5,1.5"]),
    ("ic_uninstall@2x.png", "uninstall@2x.png",
     ["roundrectangle 2.5,3 17.5,6.5 1,1", "path 'M4,6.5 L4,17 L16,17 L16,6.5'", "line 7.5,11 12.5,11"]),
    ("ic_internet@2x.png", "internet@2x.png",
     ["circle 10,10 10,3", "ellipse 10,10 3,7 0,360", "line 3,10 17,10"]),
    ("ic_duplicates@2x.png", "duplicates@2x.png",
     ["roundrectangle 3,3 12,13 1.5,1.5", "push graphic-context", "fill white",
      "roundrectangle 8,7 17,17 1.5,1.5", "pop graphic-context"]),
    ("ic_large_file@2x.png", "large_file@2x.png",
     ["path 'M5,2 L12,2 L15,5 L15,18 L5,18 Z'", "path 'M12,2 L12,5 L15,5'",
      "line 10,15 10,8", "path 'M7.5,10.5 L10,8 L12.5,10.5'"]),
    ("ic_shredder@2x.png", "shredder@2x.png",
     ["path 'M6,10 L6,2.5 L14,2.5 L14,10'", "roundrectangle 3,10 17,13 1,1",
      "line 6.5,13 6.5,18", "line 10,13 10,18", "line 13.5,13 13.5,18"]),
    ("ic_login@2x.png", "login_items@2x.png",
     ["arc 3.5,4.5 16.5,17.5 -55,235", "line 10,2.5 10,9.5"]),
    ("ic_disk_usage@2x.png", "disk_usage@2x.png",
     ["ellipse 10,5 7,2.5 0,360", "line 3,5 3,15", "line 17,5 17,15", "ellipse 10,15 7,2.5 0,180",
      "ellipse 10,10 7,2.5 0,180"]),
    ("ic_swtich@2x.png", None,
     ["roundrectangle 2,6 18,14 4,4", "push graphic-context", "fill COLOR", "circle 13.5,10 13.5,12",
      "pop graphic-context"]),
]


PNG_DEFINES = ["-define", "png:exclude-chunks=date,time", "+set", "date:create", "+set", "date:modify"]
LOADING_FRAMES = 12


def draw(name, color, primitives):
    # Round joins: this ImageMagick draws a stray closing stroke on open paths with mitred joins.
    head = ["scale 2,2 stroke-linejoin round stroke-linecap round"]
    script = " ".join(head + [p.replace("COLOR", color) for p in primitives])
    subprocess.run(["convert", "-size", "40x40", "xc:none", "-fill", "none", "-stroke", color,
                    "-strokewidth", "1.6", "-draw", script,
                    *PNG_DEFINES, os.path.join(OUT, name)], check=True)


def draw_loading_frame(frame):
    # Drawn four times larger and scaled down, which smooths the spoke ends at 20 x 20 pixels.
    spokes = []
    for spoke in range(LOADING_FRAMES):
        age = (frame - 1 - spoke) % LOADING_FRAMES  # 0 for the leading spoke, then older ones
        alpha = max(0.15, 1.0 - age / 8.0)
        angle = math.radians(spoke * 360 / LOADING_FRAMES - 90)
        x1, y1 = 40 + 16 * math.cos(angle), 40 + 16 * math.sin(angle)
        x2, y2 = 40 + 34 * math.cos(angle), 40 + 34 * math.sin(angle)
        spokes += ["-stroke", "rgba(78,187,71,%.2f)" % alpha,
                   "-draw", "line %.2f,%.2f %.2f,%.2f" % (x1, y1, x2, y2)]
    subprocess.run(["convert", "-size", "80x80", "xc:none", "-fill", "none", "-strokewidth", "7",
                    "-draw", "stroke-linecap round", *spokes, "-resize", "20x20", *PNG_DEFINES,
                    os.path.join(OUT, "loading_%d.png" % frame)], check=True)


for normal, selected, shapes in ICONS:
    draw(normal, GREY, shapes)
    if selected:
        draw(selected, GREEN, shapes)

for frame in range(1, LOADING_FRAMES + 1):
    draw_loading_frame(frame)
