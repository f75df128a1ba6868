#!/usr/bin/env bash
# WebP to WebP, tessaly-stamp against sharp (npm, on its own libvips), in one
# hyperfine run: a batch of 12-megapixel photo-like WebP pictures (4000 x
# 3000, libwebp quality 92) stamped with a tiled 300 x 100 logo at
# Tessaly's default transparency and written as WebP at quality 92, both on
# every core (libwebp's own threads; sharp's worker threads).
#   bench/webp-compare.sh                 8 photos, 3 runs each
#   PHOTOS=4 RUNS=2 bench/webp-compare.sh
# sharp is installed into bench/node_modules from bench/package.json.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
(cd "$here" && [[ -d node_modules/sharp ]] || npm install --no-audit --no-fund --silent)
source "$here/stamp-common.sh"
export NODE_PATH=$here/node_modules

convert -size 4000x3000 gradient:'#203550'-'#f0c080' -attenuate 0.5 +noise Gaussian seed.png
cwebp -quiet -q 92 seed.png -o seed.webp
mkdir photos
for i in $(seq -w 1 "$photos"); do cp seed.webp "photos/photo$i.webp"; done
make_logo
# The logo at 51.2 % (Tessaly's default transparency 125 gives the watermark
# 131/256), made once for sharp, which blends what it is given.
vips linear logo.png faded.v "1 1 1 0.512" "0 0 0 0"
vips cast faded.v faded.png uchar

hyperfine --warmup 1 --runs "$runs" --prepare 'rm -rf out; mkdir out' \
    --export-markdown table.md \
    -n 'tessaly-stamp, WebP' "$stamp -q -w logo.png -d out --quality 92 photos/*.webp" \
    -n 'sharp, WebP' "node $here/sharp-webp-batch.js faded.png out 92 photos/*.webp"
cat table.md
