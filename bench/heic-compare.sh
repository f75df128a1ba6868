#!/usr/bin/env bash
# A phone's photo to JPEG: tessaly-stamp stamping a 12-megapixel HEIC (4032 x
# 3024, as phones take them) with the tiled logo and writing a JPEG, beside
# libheif's own heif-convert decoding the same file to a JPEG (no watermark),
# both at quality 92, in one hyperfine run.
#   bench/heic-compare.sh            3 runs each
#   RUNS=5 bench/heic-compare.sh
# The photo is made in a temporary folder and removed afterwards.
set -euo pipefail

photos=1
source "$(dirname "$0")/stamp-common.sh"

convert -size 4032x3024 gradient:'#203550'-'#f0c080' -attenuate 0.5 +noise Gaussian \
    -depth 8 PNG24:photo.png
heif-enc -q 80 -o photo.heic photo.png >/dev/null
make_logo

hyperfine --warmup 1 --runs "$runs" --export-markdown table.md \
    -n 'tessaly-stamp, HEIC to JPEG' "$stamp -q -w logo.png -o stamped.jpg photo.heic" \
    -n 'heif-convert, HEIC to JPEG' "heif-convert -q 92 photo.heic converted.jpg"
cat table.md
