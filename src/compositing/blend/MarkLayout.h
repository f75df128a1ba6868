#pragma once

#include <QPoint>
#include <QSize>
#include <vector>

namespace tessaly {

// A length given in pixels, or as a share of something the picture or the
// mark decides (the picture's shorter side, the mark's own size).
struct MarkLength {
    double value = 0;
    bool percent = false;

    double of(double whole) const { return percent ? value * whole / 100 : value; }
    bool operator==(const MarkLength&) const = default;
};

// Where a mark goes: tiled edge to edge from the top-left corner, or once,
// at the centre, an edge or a corner.
enum class MarkPlace {
    Tile,
    Center,
    North,
    South,
    East,
    West,
    NorthEast,
    NorthWest,
    SouthEast,
    SouthWest
};

// How a mark is sized, turned and laid over a picture. The default is the
// window's: the mark at its own size, tiled from the top-left corner.
struct MarkGeometry {
    bool sized = false; // else the mark's own size
    MarkLength size;    // the mark's width; a share of the picture's shorter side
    MarkPlace place = MarkPlace::Tile;
    MarkLength margin;             // a placed mark's distance from the edges
    double angle = 0;              // degrees, counter-clockwise
    MarkLength spacingX, spacingY; // gaps between tiles; a share of the mark's size
    bool stagger = false;          // every second row of tiles shifted by half a period
    QPoint offset;                 // the first tile's top-left corner

    bool operator==(const MarkGeometry&) const = default;
};

// The size the mark is drawn at over a picture, before it is turned: --size's
// width with the mark's aspect kept, at least one pixel each way.
QSize scaledMarkSize(const MarkGeometry& geometry, QSize own, QSize picture);

// The top-left corners of the boxes of the turned mark (of size `turned`)
// that meet the picture, sorted by row, then column. `scaled` is the mark's
// size before it was turned, which the tiles' spacing is measured on. Tiles
// sit on a lattice that turns with the mark; each corner is rounded to a
// whole pixel, so that every tile is the same prepared mark.
std::vector<QPoint> markPositions(const MarkGeometry& geometry, QSize scaled, QSize turned,
                                  QSize picture);

} // namespace tessaly
