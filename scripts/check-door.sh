#!/usr/bin/env bash
# Fails on code that opens a path by itself instead of through the door
# (platform/inputfile.h to read, platform/atomicfile.h to write): every
# reader must hold the file it checked, and every writer must stage. Also
# on a file mapped into memory (mmap without MAP_ANONYMOUS): another
# process cutting the file short kills its reader with SIGBUS.
# With file arguments it checks those files; else every tracked source
# outside the door, the tests, the fixtures, the fuzzers and the benchmarks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
allow="$root/scripts/door-allow.txt"
raw='\bf(re)?open\s*\(|std::(i|o)?fstream\b|(^|[^.>_[:alnum:]])(::)?(open|openat|creat)\s*\('
raw+='|\b(H5Fopen|H5Fcreate|H5Fis_hdf5|H5Fis_accessible|nc_open|nc_create|SDstart|Hopen|TIFFOpen)\s*\('
raw+='|\b(GDALOpen(Ex)?|GDALCreate|FreeImage_(Load|Save|GetFileType)|HE5_(GD|SW|PT|ZA)open)\s*\('
raw+='|\bQ(Save)?File\b|\b(fs|filesystem)::copy(_file)?\s*\('
if [ "$#" -gt 0 ]; then
  files=("$@")
else
  cd "$root"
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc' |
    grep -vE '^(platform/src/|tests/|fuzz/)|/(tests|fuzz|bench)/' |
    grep -vxF -f <(sed -e 's/[[:space:]]*#.*//' -e '/^$/d' "$allow"))
fi
mapped='\bmmap(64)?\s*\('
# Comments are not code: lines whose code part is only a comment are skipped.
listed=$( { grep -nHE "$raw" -- "${files[@]}" || true
            grep -nHE "$mapped" -- "${files[@]}" | grep -v 'MAP_ANON' || true; } |
          grep -vE '^[^:]+:[0-9]+:\s*(//|\*|/\*)' | sort -t: -k1,1 -k2,2n -u || true)
if [ -n "$listed" ]; then
  printf '%s\n' "$listed"
  echo "The lines above open or map a path without the door: read through platform::InputFile" >&2
  echo "(pread, never mmap), write through platform::StagedFile (or add the file to" >&2
  echo "scripts/door-allow.txt with why)." >&2
  exit 1
fi
