#!/usr/bin/env bash
# The real program (the demo: the Trawlix window wired to the fake service) collecting an
# author whose works only the web page gives, ended by closing its main window mid-list and
# mid-download (the process ends at once); then a later run on the same folders lists the
# author through the page again and fetches what the first left owed: every work recorded
# once, every one with its files, no empty file and no temporary file left.
#
#   close_during_page_route.sh PATH/TO/trawlix-demo
#
# The browser the first run started ends with it: a browser whose pipe closes ends itself.
#
# Starts its own display (Xvfb through xvfb-run) and window manager (matchbox), as the close
# test of end_to_end/ does. TRAWLIX_WAIT_FACTOR (default 1) stretches every wait: a build
# under a sanitizer runs the program several times slower.
set -euo pipefail
works=24
factor=${TRAWLIX_WAIT_FACTOR:-1}

if [[ "${1:-}" == "--on-display" ]]; then
  demo=$2
  folder=$3
  log=$4
  matchbox-window-manager -use_titlebar yes >>"$log" 2>&1 &
  wm=$!
  trap 'kill "$wm" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
  database="$folder/数据库文件.ini"
  records() { grep -c '^[0-9][0-9]*=' "$database" 2>/dev/null || true; }
  main_window() { wmctrl -lp | awk -v pid="$1" '$3 == pid && /Trawlixv1\.0/ { print $1; exit }'; }
  run() { exec "$demo" --folder "$folder" --service page-only --works "$works" --video-kb 256 "$@" >>"$log" 2>&1; }
  # The browser a run started (with the profile beside it) ends with it: within 5 seconds.
  browser_runs() { pgrep -f -- "--user-data-dir=$folder/浏览器资料" >/dev/null; }
  browser_ends() {
    for _ in $(seq $((50 * factor))); do browser_runs || return 0; sleep 0.1; done
    echo "the $1 run's browser still runs 5 seconds after the run ended"
    return 1
  }
  # Closes the main window of process $1 as a user would, then waits for the process: it
  # ends at once, with code 0 (a sanitizer's report would change the code).
  close_and_wait() {
    local app=$1 which=$2 window status=0
    if ! kill -0 "$app" 2>/dev/null; then
      wait "$app" || status=$?
      echo "the $which run ended before its window was closed, with code $status"
      return 1
    fi
    window=$(main_window "$app")
    if [[ -z "$window" ]]; then
      echo "the $which run shows no main window"
      kill "$app" 2>/dev/null || true
      return 1
    fi
    wmctrl -i -c "$window"
    for _ in $(seq $((50 * factor))); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app" 2>/dev/null; then
      echo "the $which run still runs $((5 * factor)) seconds after its window was closed"
      kill "$app"
      return 1
    fi
    wait "$app" || status=$?
    if [[ "$status" -ne 0 ]]; then
      echo "the $which run ended with code $status after its window was closed"
      return 1
    fi
  }

  # The first run: slow videos, its window closed once a few works are recorded.
  run --video-kbps 128 --auto &
  app=$!
  for _ in $(seq $((900 * factor))); do
    [[ $(records) -ge 5 ]] && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  [[ $(records) -ge 5 ]] || { echo "the first run recorded no works through the page"; exit 1; }
  close_and_wait "$app" first || exit 1
  browser_ends first || exit 1
  first=$(records)
  echo "the first run ended with $first of $works works recorded"

  # The later run, to its end.
  complete() {
    [[ $(records) -eq $works ]] || return 1
    [[ -z $(find "$folder/videos" \( -empty -o -name '.trawlix-download-*' \)) ]] || return 1
    for key in $(seq "$works"); do
      compgen -G "$folder/videos/*/$key、*" >/dev/null || return 1
    done
  }
  run --video-kbps 0 --auto &
  app=$!
  for _ in $(seq $((1200 * factor))); do
    complete && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  sleep 1  # what the last download renamed into place settles before the window closes
  close_and_wait "$app" later || exit 1
  browser_ends later || exit 1
  if ! complete; then
    echo "the later run did not leave every work whole"
    find "$folder/videos" | sort | head -80
    exit 1
  fi
  [[ $(grep -c '^[0-9][0-9]*=' "$database") -eq $works ]]
  echo "the later run left all $works works recorded once and whole"
  exit 0
fi

demo=$(readlink -f "$1")
folder=$(mktemp -d)
trap 'rm -rf "$folder" 2>/dev/null || true' EXIT
mkdir -m 700 "$folder/runtime"
export XDG_RUNTIME_DIR="$folder/runtime" HOME="$folder" QT_QPA_PLATFORM=xcb
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$(readlink -f "$0")" --on-display "$demo" "$folder/demo" "$folder/log" || status=$?
if [[ "$status" -ne 0 ]]; then
  echo "--- output of the program and the window manager"
  grep -v '^ ' "$folder/log" 2>/dev/null | tail -40 || true
fi
exit "$status"
