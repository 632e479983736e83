#!/usr/bin/env bash
# Runs a test program of the web session on a display of its own (Xvfb through xvfb-run):
# the web engine draws through xcb, not the offscreen platform. Its home is a scratch folder
# (the test writes the fake service's certificate into the NSS database there), and
# Chromium is kept from reaching the network of its own accord.
#
#   run_on_display.sh PATH/TO/test-program [gtest arguments]
set -euo pipefail
program=$(readlink -f "$1")
shift
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir -m 700 "$folder/runtime"
export HOME="$folder" XDG_RUNTIME_DIR="$folder/runtime" QT_QPA_PLATFORM=xcb
export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --disable-background-networking --disable-component-update --disable-sync --no-first-run --disable-default-apps --disable-domain-reliability"
# Chromium inside Qt WebEngine deletes some of its own objects as a type of another size,
# which AddressSanitizer reports as a mismatch of new and delete; that one check is left off
# in the processes that host the engine (every other check of ASan stays on).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}new_delete_type_mismatch=0"
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@"
