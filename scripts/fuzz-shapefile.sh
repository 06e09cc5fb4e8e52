#!/usr/bin/env bash
# Builds the shapefile reader's libFuzzer target with clang in a build folder
# of its own, ${FUZZ_BUILD_DIR:-build-fuzz}, and runs it for at most
# ${FUZZ_SECONDS:-30} seconds from a seed pair of every shape type. Any
# crash or sanitizer report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-30}
[ "$seconds" -gt 30 ] && seconds=30
# The shared warning list carries options only gcc knows.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS=-Wno-unknown-warning-option >/dev/null
cmake --build "$build" -j "$(nproc)" --target shapefile_fuzz

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
# Seeds: an index length (two bytes, little-endian), the .shx, the .shp.
python3 - "$corpus" <<'PY'
import struct, sys
def header(words, shape_type):
    return struct.pack('>7i', 9994, 0, 0, 0, 0, 0, words) + struct.pack('<2i', 1000, shape_type) + bytes(64)
def pair(shape_type, content):
    record = struct.pack('>2i', 1, len(content) // 2) + content
    shp = header((100 + len(record)) // 2, shape_type) + record
    shx = header((100 + 8) // 2, shape_type) + struct.pack('>2i', 50, len(content) // 2)
    return struct.pack('<H', len(shx)) + shx + shp
xy = struct.pack('<4d', 0, 0, 1, 1)
seeds = {
    'point': pair(1, struct.pack('<i2d', 1, 1.5, 2.5)),
    'pointz': pair(11, struct.pack('<i4d', 11, 1, 2, 3, 4)),
    'multipoint': pair(8, struct.pack('<i', 8) + xy + struct.pack('<i4d', 2, 0, 0, 1, 1)),
    'polygon': pair(5, struct.pack('<i', 5) + xy + struct.pack('<3i', 2, 8, 0) + struct.pack('<i', 4)
                    + struct.pack('<16d', 0, 0, 0, 1, 1, 1, 0, 0, .2, .2, .4, .2, .4, .4, .2, .2)),
    'multipatch': pair(31, struct.pack('<i', 31) + xy + struct.pack('<4i', 1, 3, 0, 0)
                       + struct.pack('<6d', 0, 0, 1, 0, 0, 1) + struct.pack('<5d', 0, 0, 0, 0, 0)),
}
for name, data in seeds.items():
    open(f'{sys.argv[1]}/{name}', 'wb').write(data)
PY
# From the build folder, where the reader's daily log belongs.
cd "$build"
"$build/bin/shapefile_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 "$corpus"
echo "fuzz-shapefile: no findings in ${seconds} s"
