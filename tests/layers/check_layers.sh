#!/usr/bin/env bash
# Fails, naming file and line, when an include crosses the layers:
#   platform/ <- core/ <- display/ <- dialogs/ <- app/
# when code outside platform/ includes X11, POSIX IPC or signal headers
# (the test table program, tests and benches may), and when an include
# breaks the order of the rooms inside display/, where a room includes none
# to its right:
#   paint <- items <- {render, menus} <- windows <- updater
# (render and menus side by side below the windows: neither includes the
# other; the updater is the top room).
set -uo pipefail
root=${1:-$(dirname "$0")/../..}
cd "$root" || exit 2

system_headers='X11/|gdk/gdkx\.h|sys/mman\.h|sys/shm\.h|sys/sem\.h|sys/msg\.h|sys/ipc\.h|semaphore\.h|mqueue\.h|signal\.h|csignal|sys/signalfd\.h|linux/futex\.h'
failed=0

report() { # report <message>, reading the offenders on standard input
  local line
  while IFS= read -r line; do
    echo "$line  <- $1"
    failed=1
  done
}

sources() { # sources <folder>...: the C++ files under the folders that exist
  local dirs=()
  for d in "$@"; do [ -d "$d" ] && dirs+=("$d"); done
  ((${#dirs[@]})) && find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -not -path 'tracker/testtable/*'
}

grep_includes() { # grep_includes <pattern> <folder>...
  local pattern=$1; shift
  sources "$@" | xargs -r grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" || true
}

report "X11, POSIX IPC and signal headers belong in platform/" < <(grep_includes "$system_headers" core display dialogs app tracker browserhelper)
report "platform/ includes nothing of ours" < <(grep_includes 'core/|display/|dialogs/|app/|tracker/' platform)
report "core/ never includes a higher layer" < <(grep_includes 'display/|dialogs/|app/|tracker/' core)
report "display/ never includes dialogs/ or app/" < <(grep_includes 'dialogs/|app/|tracker/' display)
report "menus never includes updater or windows" < <(grep_includes 'display/updater/|display/windows/' display/menus)
below_updater=()
for room in display/*/; do [ "$room" = display/updater/ ] || below_updater+=("$room"); done
report "updater is the top room" < <(grep_includes 'display/updater/' "${below_updater[@]}")
report "dialogs/ never includes app/" < <(grep_includes 'app/|tracker/' dialogs)

room_order='paint <- items <- {render, menus} <- windows <- updater'
room_rule() { # room_rule <room> <room it must not include>...
  local room=$1; shift
  local others
  others=$(IFS='|'; echo "$*")
  report "display/$room/ never includes display/ ${*/%//} (rooms of display/: $room_order)" \
    < <(grep_includes "display/($others)/" "display/$room")
}
room_rule paint items render menus windows updater
room_rule items render menus windows updater
room_rule render menus windows updater
room_rule menus render windows
room_rule windows updater

if ((failed)); then
  echo "layer check failed"
  exit 1
fi
echo "layer check passed"
