#!/usr/bin/env bash
# Runs a test program with TALV_SMALL_DISK naming a folder on a tmpfs of its
# own (in a mount namespace of this run only, gone with it), so a test can
# fill it and watch a writer meet a full disk in every thread of the program.
#   on_small_disk.sh <size> <command> [arguments...]
# Exit 77 (skipped) where no namespace can be made.
set -uo pipefail
size=$1
shift
# A listing of a test program's cases (ctest's discovery) needs no disk.
for arg in "$@"; do
  [ "$arg" = --gtest_list_tests ] && exec "$@"
done
unshare -rm true 2>/dev/null || { echo "on-small-disk: no mount namespace here"; exit 77; }
disk=$(mktemp -d "${TMPDIR:-/tmp}/talv-disk-XXXXXX")
unshare -rm sh -c 'mount -t tmpfs -o size="$1" tmpfs "$2" || exit 77; shift 2; exec "$@"' \
  on-small-disk "$size" "$disk" env TALV_SMALL_DISK="$disk" "$@"
status=$?
rmdir "$disk"
exit $status
