#!/usr/bin/env bash
# Builds everything and runs every test (offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
preset=${PRESET:-release}
cmake --preset "$preset"
cmake --build --preset "$preset"
QT_QPA_PLATFORM=offscreen ctest --preset "$preset"
# Again on a machine east of India and one west of it: business dates must not move.
for zone in Asia/Tokyo America/New_York; do
  echo "== the suite with the machine's time zone $zone"
  TZ=$zone QT_QPA_PLATFORM=offscreen ctest --preset "$preset" -E '^(code|deps|walk)\.'
done
