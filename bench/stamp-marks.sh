#!/usr/bin/env bash
# What tessaly-stamp's own marks cost next to the window's tiling: one
# 24-megapixel JPEG photo stamped to JPEG (quality 92) with the plain tiled
# 300 x 100 logo, and with a text mark turned 30 degrees, sized 20 % of the
# shorter side, tiled with 10 % spacing. Prints hyperfine's table and the
# ratio of the two mean times (the target is at most 1.25).
#   bench/stamp-marks.sh             10 runs each
#   RUNS=20 bench/stamp-marks.sh
set -euo pipefail

runs=10
source "$(dirname "$0")/stamp-common.sh"

make_photo photo.jpg
make_logo

hyperfine --warmup 2 --runs "$runs" --export-json times.json --export-markdown table.md \
    -n 'tiled 300 x 100 logo' "$stamp -q -w logo.png -o plain.jpg photo.jpg" \
    -n 'text mark, 30 degrees, 20 %, 10 % spacing' \
    "$stamp -q --text '© Tessaly {year}' --angle 30 --size 20% --spacing 10% -o text.jpg photo.jpg"
cat table.md
python3 - <<'PY'
import json
r = json.load(open("times.json"))["results"]
print("ratio of means (text / logo): %.3f" % (r[1]["mean"] / r[0]["mean"]))
print("ratio of user+system times:   %.3f" % ((r[1]["user"] + r[1]["system"]) / (r[0]["user"] + r[0]["system"])))
PY
