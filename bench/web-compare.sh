#!/usr/bin/env bash
# WebP to WebP or AVIF to AVIF, tessaly-stamp against sharp (npm, on its own
# libvips and libheif), in one hyperfine run: a batch of 12-megapixel
# photo-like pictures (4000 x 3000, a gradient with grain) stamped with a
# tiled 300 x 100 logo at Tessaly's default transparency and written in their
# own format at the same quality, both on every core (the codec libraries'
# own threads; sharp's worker threads).
#   bench/web-compare.sh                   WebP, 8 photos, 3 runs each
#   FORMAT=avif bench/web-compare.sh       AVIF, 2 photos, 2 runs each
#   FORMAT=webp PHOTOS=4 RUNS=2 bench/web-compare.sh
# Settings, the same for both programs:
#   WebP: libwebp quality 92 (QUALITY), lossy, its default method 4.
#   AVIF: libheif's quality 60 (QUALITY) handed to libaom, chroma 4:2:0, aom's
#   speed 6 (sharp's effort 3 is 9 - 3 = 6; libheif's default is 6 too).
# sharp is installed into bench/node_modules from bench/package.json.
set -euo pipefail

format=${FORMAT:-webp}
case $format in
webp) photos=8 runs=3 quality=${QUALITY:-92} ;;
avif) photos=2 runs=2 quality=${QUALITY:-60} ;;
*) echo "FORMAT is webp or avif" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
(cd "$here" && [[ -d node_modules/sharp ]] || npm install --no-audit --no-fund --silent)
source "$here/stamp-common.sh"
export NODE_PATH=$here/node_modules

/usr/bin/convert -size 4000x3000 gradient:'#203550'-'#f0c080' -attenuate 0.5 +noise Gaussian PNG24:seed.png
if [[ $format == webp ]]; then
    cwebp -quiet -q "$quality" seed.png -o seed.webp
else
    heif-enc -q "$quality" -p chroma=420 -p speed=6 seed.png -o seed.avif >/dev/null
fi
mkdir photos
for i in $(seq -w 1 "$photos"); do cp "seed.$format" "photos/photo$i.$format"; done
make_logo
# The logo at 51.2 % (Tessaly's default transparency 125 gives the watermark
# 131/256), made once for sharp, which blends what it is given.
vips linear logo.png faded.v "1 1 1 0.512" "0 0 0 0"
vips cast faded.v faded.png uchar

echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores of $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), load $(cut -d' ' -f1-3 /proc/loadavg)"
commands=(
    -n "tessaly-stamp, ${format^^}" "$stamp -q -w logo.png -d out/t --quality $quality photos/*.$format"
    -n "sharp, ${format^^}" "node $here/sharp-web-batch.js faded.png out/s $format $quality photos/*.$format"
)
prepares=(--prepare 'rm -rf out/t; mkdir -p out/t' --prepare 'rm -rf out/s; mkdir -p out/s')
if [[ $format == avif ]]; then
    # The floor of the AVIF job on this machine: Debian's libheif and libaom
    # encoding the photos' pixels alone, one photo a core, nothing decoded
    # or stamped. sharp brings a libaom of its own.
    for i in $(seq -w 1 "$photos"); do cp seed.png "photos/photo$i.png"; done
    commands+=(-n "heif-enc alone, AVIF (Debian's libaom)"
        "ls photos/*.png | xargs -P $cores -I{} heif-enc -q $quality -p speed=6 -p chroma=420 {} -o {}.avif")
    prepares+=(--prepare 'rm -f photos/*.png.avif')
fi
hyperfine --warmup 1 --runs "$runs" "${prepares[@]}" --export-markdown table.md "${commands[@]}"
cat table.md
echo "Result sizes (bytes), tessaly-stamp then sharp:"
du -b out/t/* out/s/*
