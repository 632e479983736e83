#!/usr/bin/env bash
# The program, and every module beside it, links no browser engine: the web pages run in the
# system's own browser, a process of its own.
#
#   links_no_web_engine.sh PATH/TO/trawlix
set -euo pipefail
program=$(readlink -f "$1")
status=0
for file in "$program" "$(dirname "$program")"/*.so; do
  [[ -e "$file" ]] || continue
  needed=$(readelf -d "$file" | grep NEEDED || true)
  [[ -n "$needed" ]] || { echo "$file: readelf shows no needed libraries"; status=1; continue; }
  if grep -i -E "webengine|webchannel|Qt6Quick|Qt6Qml" <<<"$needed"; then
    echo "$file links a browser engine"
    status=1
  fi
done
exit "$status"
