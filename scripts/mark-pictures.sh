#!/usr/bin/env bash
# Makes the README's pictures of tessaly-stamp's own marks in docs/, by running
# tessaly-stamp on the project's own pictures: the landscape of the window's
# screenshot (docs/main-window-result.png) as the photo, the program's icon
# (a logo with anti-aliased transparent corners) as the mark.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target tessaly-stamp export_icons
stamp=build/release/src/stamp/tessaly-stamp
icon=build/release/resources/icons/hicolor/128x128/apps/example.quarnel.Tessaly.png

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The landscape the screenshot shows, at three times its size.
convert docs/main-window-result.png -crop 177x118+8+138 +repage -resize 300% "$work/photo.png"

# One mark placed in a corner with a margin, sized by the photo.
"$stamp" -q -w "$icon" --alpha -t 40 --size 22% --place south-east --margin 4% \
    -o docs/mark-placed.png "$work/photo.png"
# A diagonal text tiling, the year from the file's date.
"$stamp" -q --text '© Quarnel {year}' --outline '#203040,2' -t 120 --angle 30 --size 40% \
    --spacing 60% --stagger -o docs/mark-text-tiled.png "$work/photo.png"
# The logo's own alpha channel (left) against the window's rule (right): drawn
# on white first, its soft corners come out as a light fringe on the dark grass.
for how in alpha key; do
    option=$([[ $how == alpha ]] && echo --alpha || true)
    "$stamp" -q -w "$icon" $option -t 0 --size 60% --place south --margin 0 \
        -o "$work/$how.png" "$work/photo.png"
    convert "$work/$how.png" -crop 200x130+165+224 +repage "$work/$how-crop.png"
done
convert "$work/alpha-crop.png" "$work/key-crop.png" -bordercolor white -border 4 +append \
    +repage docs/mark-alpha-logo.png
