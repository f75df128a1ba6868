#include "compositing/blend/MarkLayout.h"

#include "platform/Error.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessaly {

namespace {

// The most tiles one picture takes: a mark of a few pixels over the largest
// picture would otherwise ask for more positions than pixels worth stamping.
constexpr double kMaxTiles = double(1 << 24);

int shorterSide(QSize picture) {
    return std::min(picture.width(), picture.height());
}

bool isWest(MarkPlace p) {
    return p == MarkPlace::West || p == MarkPlace::NorthWest || p == MarkPlace::SouthWest;
}
bool isEast(MarkPlace p) {
    return p == MarkPlace::East || p == MarkPlace::NorthEast || p == MarkPlace::SouthEast;
}
bool isNorth(MarkPlace p) {
    return p == MarkPlace::North || p == MarkPlace::NorthEast || p == MarkPlace::NorthWest;
}
bool isSouth(MarkPlace p) {
    return p == MarkPlace::South || p == MarkPlace::SouthEast || p == MarkPlace::SouthWest;
}

// One coordinate of a placed mark: against the low edge, the high edge, or
// centred, where an odd leftover pixel goes below and right.
int placeAlong(bool low, bool high, int margin, int markExtent, int pictureExtent) {
    if (low)
        return margin;
    if (high)
        return pictureExtent - margin - markExtent;
    return int(std::floor((pictureExtent - markExtent) / 2.0));
}

QPoint placedCorner(const MarkGeometry& g, QSize turned, QSize picture) {
    const int margin = int(std::lround(g.margin.of(shorterSide(picture))));
    return {
        placeAlong(isWest(g.place), isEast(g.place), margin, turned.width(), picture.width()),
        placeAlong(isNorth(g.place), isSouth(g.place), margin, turned.height(), picture.height())};
}

struct Vec {
    double x, y;
};

// The tiles' lattice: tile (i, j) has its centre at origin + i u + j v.
struct Lattice {
    Vec origin, u, v;

    // (i, j) of a point, as real numbers.
    Vec cell(Vec p) const {
        const double det = u.x * v.y - u.y * v.x;
        const double dx = p.x - origin.x, dy = p.y - origin.y;
        return {(dx * v.y - dy * v.x) / det, (u.x * dy - u.y * dx) / det};
    }
};

// The mark turns counter-clockwise on the screen, where y grows downwards.
Vec turned(Vec p, double degrees) {
    const double r = degrees * std::numbers::pi / 180;
    const double c = std::cos(r), s = std::sin(r);
    return {p.x * c + p.y * s, -p.x * s + p.y * c};
}

Lattice latticeOf(const MarkGeometry& g, QSize scaled, QSize turnedBox) {
    const double cx = scaled.width() + g.spacingX.of(scaled.width());
    const double cy = scaled.height() + g.spacingY.of(scaled.height());
    return {{g.offset.x() + turnedBox.width() / 2.0, g.offset.y() + turnedBox.height() / 2.0},
            turned({cx, 0}, g.angle),
            turned({g.stagger ? cx / 2 : 0, cy}, g.angle)};
}

bool meets(QPoint corner, QSize box, QSize picture) {
    return corner.x() < picture.width() && corner.y() < picture.height() &&
           corner.x() + box.width() > 0 && corner.y() + box.height() > 0;
}

std::vector<QPoint> tiledCorners(const MarkGeometry& g, QSize scaled, QSize box, QSize picture) {
    const Lattice lattice = latticeOf(g, scaled, box);
    // Every centre whose box can meet the picture lies within half a box of it.
    const double hw = box.width() / 2.0 + 1, hh = box.height() / 2.0 + 1;
    double iLow = HUGE_VAL, iHigh = -HUGE_VAL, jLow = HUGE_VAL, jHigh = -HUGE_VAL;
    for (const Vec corner :
         {Vec{-hw, -hh}, Vec{picture.width() + hw, -hh}, Vec{-hw, picture.height() + hh},
          Vec{picture.width() + hw, picture.height() + hh}}) {
        const Vec c = lattice.cell(corner);
        iLow = std::min(iLow, c.x), iHigh = std::max(iHigh, c.x);
        jLow = std::min(jLow, c.y), jHigh = std::max(jHigh, c.y);
    }
    if ((iHigh - iLow + 2) * (jHigh - jLow + 2) > kMaxTiles)
        throw Error(QStringLiteral("The mark is too small to be tiled over a picture of %1 x %2")
                        .arg(picture.width())
                        .arg(picture.height()));
    std::vector<QPoint> corners;
    for (long j = long(std::floor(jLow)); j <= long(std::ceil(jHigh)); ++j) {
        for (long i = long(std::floor(iLow)); i <= long(std::ceil(iHigh)); ++i) {
            const double x = lattice.origin.x + i * lattice.u.x + j * lattice.v.x;
            const double y = lattice.origin.y + i * lattice.u.y + j * lattice.v.y;
            const QPoint corner(int(std::floor(x - box.width() / 2.0 + 0.5)),
                                int(std::floor(y - box.height() / 2.0 + 0.5)));
            if (meets(corner, box, picture))
                corners.push_back(corner);
        }
    }
    return corners;
}

} // namespace

QSize scaledMarkSize(const MarkGeometry& g, QSize own, QSize picture) {
    if (!g.sized || own.isEmpty())
        return own;
    const double width = std::max(1.0, std::round(g.size.of(shorterSide(picture))));
    const double height = std::max(1.0, std::round(width * own.height() / own.width()));
    if (width * height > double(1 << 28))
        throw Error(
            QStringLiteral("The mark would be too large: %1 x %2 pixels").arg(width).arg(height));
    return {int(width), int(height)};
}

std::vector<QPoint> markPositions(const MarkGeometry& g, QSize scaled, QSize turned,
                                  QSize picture) {
    if (turned.isEmpty() || picture.isEmpty())
        return {};
    std::vector<QPoint> corners;
    if (g.place != MarkPlace::Tile)
        corners.push_back(placedCorner(g, turned, picture));
    else
        corners = tiledCorners(g, scaled, turned, picture);
    std::sort(corners.begin(), corners.end(),
              [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    return corners;
}

} // namespace tessaly
