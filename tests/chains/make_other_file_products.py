#!/usr/bin/python3
"""Level-2A files whose fields read from a pipe, for the tests that open
them through the programs under a real X server, as MakeDamagedProducts
makes damaged ones.

    make_other_file_products.py --out FOLDER

Runs the program MAKE_SYNTHETIC_L1B names into FOLDER/scene and prints the
files' paths, one a line: one whose fields keep their values in the pipe,
one whose fields are external links to it."""
import os
import subprocess
import sys

if len(sys.argv) != 3 or sys.argv[1] != "--out":
    sys.exit("usage: make_other_file_products.py --out FOLDER")
out = sys.argv[2]
scene = os.path.join(out, "scene")
subprocess.run([os.environ["MAKE_SYNTHETIC_L1B"], "--out", scene, "--size", "384", "384", "--level2"],
               check=True, stdout=subprocess.DEVNULL)
pipe = os.path.join(out, "pipe")
os.mkfifo(pipe, 0o600)
namer = os.path.join(os.path.dirname(os.path.abspath(__file__)), "name_other_file.py")
for kind in ("external", "link"):
    os.makedirs(os.path.join(out, kind))
    made = os.path.join(out, kind, "ARDE_VEXA_L2A_GA_20071018030000.he5")
    subprocess.run([sys.executable, namer, os.path.join(scene, "TRUTH_L2A_GA_20071018030000.he5"), made, kind, pipe],
                   check=True)
    print(made)
