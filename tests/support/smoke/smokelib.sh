# Shared set-up of the scripts that drive a program under a real X server;
# sourced, never run. It gives the X server and tool check, a private
# working folder that goes at exit together with the program still
# running and every key left pressed, the program started in that folder
# with a private home, registry store and key file, and the pattern of an
# exact window title.
# The caller runs under `set -euo pipefail`; $work and $pid are its own.

# Exits 77 (skipped) without an X server and 1 when a tool is missing;
# messages start with tag.
#   smoke_need_display <tag> <tool>...
smoke_need_display() {
  local tag=$1 tool
  shift
  if [ -z "${DISPLAY:-}" ]; then
    echo "$tag: no X server (DISPLAY unset); run it through own_display.sh"
    exit 77
  fi
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tag: $tool missing (scripts/install-deps.sh)"; exit 1; }
  done
}

# Sets work to a new folder named after prefix and pid to none; at exit the
# program of pid, when still running, is ended and the folder removed.
#   smoke_make_work <prefix>
smoke_make_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")
  pid=""
  trap smoke_cleanup EXIT
}

# Releases the keys a script types with, so that one stopped half-way
# through a key press leaves none auto-repeating into the next program.
smoke_release_keys() {
  [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null || return 0
  xdotool keyup Return KP_Enter Escape space Tab Alt_L Alt_R Control_L Control_R Shift_L Shift_R \
    Super_L 2>/dev/null || true
}

smoke_cleanup() {
  smoke_release_keys
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}

# Starts the program in the background from $work on the xcb platform, with
# the registry store given, home and key file under $work and UTC time;
# its output goes to $work/program.out. Sets pid.
#   smoke_start <registry folder> <program> [arguments...]
smoke_start() {
  local registry=$1
  shift
  (
    cd "$work"
    export QT_QPA_PLATFORM=xcb HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
    export TALV_REGISTRY_DIR="$registry" TALV_KEY_FILE="$work/protect.key" TZ=UTC
    exec "$@" >"$work/program.out" 2>&1
  ) &
  pid=$!
}

# The regular expression (xdotool's) of a window titled exactly title.
#   smoke_title_pattern <title>
smoke_title_pattern() {
  printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$/+?(){}|]/\\&/g')"
}
