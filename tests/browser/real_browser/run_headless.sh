#!/usr/bin/env bash
# Runs a test program of the web session with no display at all: no X11, no Wayland, the
# window on Qt's offscreen platform. The browser then runs headless. Its home is a scratch
# folder, as on a display.
#
#   run_headless.sh PATH/TO/test-program [gtest arguments]
set -euo pipefail
program=$(readlink -f "$1")
shift
folder=$(mktemp -d)
trap 'rm -rf "$folder" 2>/dev/null || true' EXIT
mkdir -m 700 "$folder/runtime"
unset DISPLAY WAYLAND_DISPLAY
export HOME="$folder" XDG_RUNTIME_DIR="$folder/runtime" QT_QPA_PLATFORM=offscreen
status=0
"$program" "$@" || status=$?
exit "$status"
