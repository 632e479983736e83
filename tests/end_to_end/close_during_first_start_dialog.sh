#!/usr/bin/env bash
# The real program on a real X display with a window manager: on a first start the
# save-folder dialog is open, and the window manager's close of the main window
# (_NET_CLOSE_WINDOW, passed on as WM_DELETE_WINDOW) must end the process within a second,
# with exit code 0.
#
#   close_during_first_start_dialog.sh PATH/TO/trawlix
#
# Starts its own display (Xvfb through xvfb-run) and window manager (matchbox); needs
# xvfb-run, xauth, matchbox-window-manager and wmctrl (scripts/setup installs them).
set -euo pipefail

if [[ "${1:-}" == "--on-display" ]]; then
  program=$2
  log=$3
  matchbox-window-manager -use_titlebar yes >>"$log" 2>&1 &
  wm=$!
  trap 'kill "$wm" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
  wmctrl -m >/dev/null 2>&1 || { echo "the window manager did not start"; exit 1; }

  QT_QPA_PLATFORM=xcb "$program" >>"$log" 2>&1 &
  app=$!

  # The main window and the dialog of the first start, both of this process.
  main="" dialog=""
  for _ in $(seq 200); do
    main=$(wmctrl -lp | awk -v pid="$app" '$3 == pid && /Trawlixv1\.0/ { print $1; exit }')
    dialog=$(wmctrl -lp | awk -v pid="$app" '$3 == pid && !/Trawlixv1\.0/ { print $1; exit }')
    [[ -n "$main" && -n "$dialog" ]] && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z "$main" || -z "$dialog" ]]; then
    echo "the main window and the first-start dialog did not both show"; wmctrl -lp
    kill "$app" 2>/dev/null || true
    exit 1
  fi
  sleep 0.5  # the dialog settled, as a user would see it

  start=$(date +%s%N)
  wmctrl -i -c "$main"
  ended=""
  for _ in $(seq 100); do
    if ! kill -0 "$app" 2>/dev/null; then ended=$(date +%s%N); break; fi
    sleep 0.01
  done
  if [[ -z "$ended" ]]; then
    echo "the process still runs a second after the main window was closed"
    kill "$app" 2>/dev/null || true
    wait "$app" || true
    exit 1
  fi
  code=0
  wait "$app" || code=$?
  echo "ended $(( (ended - start) / 1000000 )) ms after the close, exit code $code"
  [[ "$code" -eq 0 ]]
  exit
fi

program=$(readlink -f "$1")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
# The database lives beside the program: a copy in an empty folder starts for the first time.
cp "$program" "$folder/trawlix"
mkdir -m 700 "$folder/runtime"
export XDG_RUNTIME_DIR="$folder/runtime" HOME="$folder"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$(readlink -f "$0")" --on-display "$folder/trawlix" "$folder/log" || status=$?
if [[ "$status" -ne 0 ]]; then
  echo "--- output of the program and the window manager"
  cat "$folder/log" 2>/dev/null || true
fi
[[ ! -e "$folder/数据库文件.ini" ]] || echo "note: a database file was written"
exit "$status"
