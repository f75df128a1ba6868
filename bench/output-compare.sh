#!/usr/bin/env bash
# tessaly-stamp's results of every format against the peers and the floor,
# one picture at a time, with the time (best of RUNS) and the peak memory of
# each command, and one table of the ratios that the targets name:
#   24 MP JPEG to PNG against sharp (time and file size), to JPEG against
#   `djpeg -outfile /dev/null`, to TIFF (deflate) against `vips copy`, to
#   BMP against djpeg; a batch of 6 such photos to JPEG (quality 92, both
#   cores) against sharp's; and with BIG=1, 188 MP and 384 MP JPEGs to
#   JPEG, PNG, TIFF and BMP (peak memory, at most 192 MB) and to PNG against
#   sharp. The table is drawn as a chart (CHART, default
#   docs/output-compare.png): each target's measure as a share of its goal.
#   bench/output-compare.sh              RUNS=3, no big pictures
#   RUNS=5 BIG=1 bench/output-compare.sh
# sharp is installed from npm into bench/node_modules (bench/package.json).
set -euo pipefail

runs=3
source "$(dirname "$0")/stamp-common.sh"
big=${BIG:-0}
chart=${CHART:-$root/docs/output-compare.png}
(cd "$root/bench" && npm install --no-audit --no-fund --silent >/dev/null)
export NODE_PATH=$root/bench/node_modules
convert=/usr/bin/convert # ImageMagick's own, whatever else is on the path

echo "Making the pictures..."
$convert -seed 7 -size 1500x1000 plasma:'#6080a0-#c0a070' -resize '6000x4000!' \
    -attenuate 0.35 +noise Gaussian -quality 92 -sampling-factor 2x2 photo.jpg
mkdir batch
for i in 1 2 3 4 5 6; do cp photo.jpg "batch/photo$i.jpg"; done
$convert -size 300x100 xc:'#3060c0' -fill white -draw 'circle 60,50 60,78' PNG24:logo.png
# sharp blends by alpha: the logo at 51.2 %.
$convert logo.png -alpha set -channel A -evaluate set 51.2% +channel PNG32:logo-a.png
if [[ $big == 1 ]]; then
    vips gaussnoise noise.v 1500 1000 --mean 128 --sigma 40
    vips bandjoin "noise.v noise.v noise.v" noise3.v
    vips resize noise3.v big188.v 11.2 && vips copy big188.v big188.jpg[Q=92] # 16800 x 11200
    vips resize noise3.v big384.v 16 && vips copy big384.v big384.jpg[Q=92]   # 24000 x 16000
    rm -f ./*.v
fi

# best SECONDS PEAK-KB of the command, over $runs runs (the time by the
# shell's clock to the microsecond; /usr/bin/time's counts hundredths)
measure() {
    local best=999999 peak=0 t m start
    for _ in $(seq "$runs"); do
        start=$EPOCHREALTIME
        m=$(/usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -1)
        t=$(python3 -c "print($EPOCHREALTIME - $start)")
        best=$(python3 -c "print(min($best, $t))")
        ((m > peak)) && peak=$m
    done
    echo "$best $peak"
}

row() { # NAME COMMAND...: one line of the table, kept for ratios
    local name=$1
    shift
    read -r t m < <(measure "$@")
    printf '| %s | %.2f s | %d MB |\n' "$name" "$t" $((m / 1024))
    last=$t
    lastpeak=$((m / 1024))
}

ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }
size() { stat -c %s "$1"; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
S="$stamp -q -w logo.png"
echo
echo '| Command | best time | peak memory |'
echo '|---|---|---|'
row 'djpeg -outfile /dev/null, 24 MP' djpeg -outfile /dev/null photo.jpg; djpeg=$last
row 'tessaly-stamp 24 MP to JPEG' $S -o out.jpg photo.jpg; jpeg=$last
row 'tessaly-stamp 24 MP to PNG' $S -o out.png photo.jpg; png=$last
row 'sharp 24 MP to PNG' node "$root/bench/sharp-stamp.js" photo.jpg logo-a.png sharp.png; sharp=$last
row 'tessaly-stamp 24 MP to TIFF (deflate)' $S -o out.tif photo.jpg; tiff=$last
row 'vips copy 24 MP to TIFF (deflate)' vips copy photo.jpg 'vips.tif[compression=deflate]'; vips=$last
row 'tessaly-stamp 24 MP to BMP' $S -o out.bmp photo.jpg; bmp=$last
rm -rf tb sb && mkdir tb sb
row 'tessaly-stamp, 6 x 24 MP to JPEG' $S -d tb --quality 92 batch/*.jpg; batch=$last
row 'sharp, 6 x 24 MP to JPEG' node "$root/bench/sharp-web-batch.js" logo-a.png sb jpeg 92 batch/*.jpg
sharpbatch=$last
# The floor of a batch to JPEG: libjpeg-turbo's own tools decoding and
# encoding each photo, as many at once as there are cores, nothing stamped.
row 'floor: djpeg | cjpeg -quality 92, 6 x 24 MP' \
    sh -c "ls batch/*.jpg | xargs -P $cores -I{} sh -c 'djpeg {} | cjpeg -quality 92 >/dev/null'"
batchfloor=$last
bigpeak=0
if [[ $big == 1 ]]; then
    for p in 188 384; do
        for f in jpg png tif bmp; do
            row "tessaly-stamp $p MP ($(($(stat -c %s "big$p.jpg") >> 20)) MB JPEG) to ${f^^}" \
                $S -o "big.$f" "big$p.jpg"
            [[ $f == png ]] && eval "bigpng$p=$last"
            ((lastpeak > bigpeak)) && bigpeak=$lastpeak
        done
        row "sharp $p MP to PNG" node "$root/bench/sharp-stamp.js" "big$p.jpg" logo-a.png sbig.png
        eval "sharppng$p=$last"
    done
fi
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo
echo "$(nproc) cores of $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')," \
    "$(date -u +%F); load average before $load_before, after $load_after; best of $runs"
echo
echo '| Target | measured | goal |'
echo '|---|---|---|'
: >targets.dat
# target NAME MEASURE GOAL at-most|at-least [SHOWN [GOAL-SHOWN]]: one row of
# the table, and one bar of the chart: the measure as a share of its goal,
# where up to 1 meets it.
target() {
    local share met
    share=$(python3 -c "m, g = $2, $3; print(f'{(m / g if \"$4\" == \"at-most\" else g / m):.3f}')")
    met=$(python3 -c "print('met' if $share <= 1 else 'not met')")
    echo "| $1 | ${5:-$2 x} | ${4/-/ } ${6:-$3 x}: $met |"
    printf '"%s" %s\n' "$1" "$share" >>targets.dat
}
target '24 MP JPEG to PNG, time against sharp' "$(ratio "$png" "$sharp")" 0.5 at-most
target "24 MP PNG file against sharp's" "$(ratio "$(size out.png)" "$(size sharp.png)")" 1.0 at-most \
    "$(ratio "$(size out.png)" "$(size sharp.png)") x ($(($(size out.png) >> 20)) MB against $(($(size sharp.png) >> 20)) MB)"
target '24 MP JPEG to JPEG against djpeg' "$(ratio "$jpeg" "$djpeg")" 1.5 at-most
target 'batch of 6 to JPEG, sharp against tessaly-stamp' "$(ratio "$sharpbatch" "$batch")" 6 at-least
echo "| (the ceiling: sharp against the floor of decoding and encoding) | $(ratio "$sharpbatch" "$batchfloor") x | |"
target '24 MP JPEG to TIFF (deflate) against vips copy' "$(ratio "$tiff" "$vips")" 1.0 at-most
target '24 MP JPEG to BMP against djpeg' "$(ratio "$bmp" "$djpeg")" 0.8 at-most
if [[ $big == 1 ]]; then
    target '188 MP JPEG to PNG against sharp' "$(ratio "$bigpng188" "$sharppng188")" 0.5 at-most
    target '384 MP JPEG to PNG against sharp' "$(ratio "$bigpng384" "$sharppng384")" 0.5 at-most
    target 'peak memory, 188 and 384 MP' "$(ratio "$bigpeak" 192)" 1.0 at-most \
        "$bigpeak MB" "192 MB"
fi
about="$(nproc) cores, $(date -u +%F), load $load_before before, $load_after after, best of $runs"
gnuplot -e "data='targets.dat'; out='$chart'; subtitle='$about'" "$root/bench/output-chart.gp"
echo "chart: $chart"
