"""Reads an image file with Pillow: writes 'FORMAT WIDTH HEIGHT' on a line,
then the pixels as red, green, blue bytes, rows top-down.
Usage: pil_read.py OUT IMAGE"""
import sys

from PIL import Image

out, path = sys.argv[1], sys.argv[2]
with Image.open(path) as image:
    header = f"{image.format} {image.width} {image.height}\n".encode()
    pixels = image.convert("RGB").tobytes()
with open(out, "wb") as f:
    f.write(header + pixels)
