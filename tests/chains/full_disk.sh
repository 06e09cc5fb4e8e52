#!/bin/sh
# Runs a test program's full-disk cases on a small tmpfs of a mount
# namespace of its own, named to them by TALV_FULL_DISK; 77 (skipped) where
# no namespace or tmpfs can be made.
# Usage: full_disk.sh PROGRAM GTEST_FILTER
disk=$(mktemp -d "${TMPDIR:-/tmp}/talv-full-disk-XXXXXX") || exit 77
unshare -m --propagation private sh -c '
  mount -t tmpfs -o size=1m tmpfs "$1" || exit 77
  TALV_FULL_DISK="$1" "$2" --gtest_filter="$3"
' sh "$disk" "$1" "$2"
status=$?
rmdir "$disk"
exit $status
