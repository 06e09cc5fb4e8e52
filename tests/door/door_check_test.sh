#!/usr/bin/env bash
# Runs the door check on its fixtures: the raw fixture must fail (exit 1)
# listing exactly its lines marked "// listed", the clean one must pass.
set -u
check=$1
fixtures=$2
failed=0

raw="$fixtures/raw_open.txt"
listed=$(bash "$check" "$raw" 2>/dev/null)
status=$?
if [ "$status" -ne 1 ]; then
  echo "raw fixture: exit $status, want 1"
  failed=1
fi
want=$(grep -n '// listed' "$raw" | cut -d: -f1)
got=$(printf '%s\n' "$listed" | sed -n "s|^$raw:\([0-9]*\):.*|\1|p")
if [ "$got" != "$want" ]; then
  printf 'raw fixture: listed lines\n%s\nwant\n%s\n' "$got" "$want"
  failed=1
fi

clean="$fixtures/clean.txt"
said=$(bash "$check" "$clean" 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  printf 'clean fixture: exit %s, want 0\n%s\n' "$status" "$said"
  failed=1
fi

if [ "$failed" -eq 0 ]; then
  echo "1 passed, 0 failed"
else
  echo "0 passed, 1 failed"
fi
exit "$failed"
