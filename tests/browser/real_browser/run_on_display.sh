#!/usr/bin/env bash
# Runs a test program of the web session on a display of its own (Xvfb through xvfb-run), so
# the window and the browser show windows as on a desktop. Its home is a scratch folder (the
# test writes the fake service's certificate into the NSS database there, which the browser
# trusts as a system's authorities).
#
#   run_on_display.sh PATH/TO/test-program [gtest arguments]
set -euo pipefail
program=$(readlink -f "$1")
shift
folder=$(mktemp -d)
trap 'rm -rf "$folder" 2>/dev/null || true' EXIT
mkdir -m 700 "$folder/runtime"
export HOME="$folder" XDG_RUNTIME_DIR="$folder/runtime" QT_QPA_PLATFORM=xcb
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@" || status=$?
exit "$status"
