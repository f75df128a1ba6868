// tessaly-stamp's own marks over a picture: where a mark lands (placed,
// sized, turned, tiled with spacing and stagger), how it is blended (its
// alpha channel, its key colour), and that bands give the bytes of the whole.
// Each expectation is computed here by a plain loop, not by the layout code.

#include "compositing/blend/ImageMark.h"
#include "compositing/blend/MarkImage.h"
#include "compositing/blend/TextMark.h"
#include "compositing/picture/RasterPicture.h"
#include "RandomBitmap.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <QPainter>

using namespace tessaly;
using namespace tessaly::test;

namespace {

// Every byte is zeroed so that any nonzero pixel afterwards can only come from the mark, which is
// what isMarked relies on.
Bitmap24 blackPicture(QSize size) {
    Bitmap24 b;
    b.resize(size.width(), size.height());
    std::memset(b.bits(), 0, b.byteSize());
    return b;
}

// Opaque white by default, so the mark's coverage is full wherever it lands.
QImage solid(QSize size, QColor colour = Qt::white) {
    QImage mark(size, QImage::Format_ARGB32);
    mark.fill(colour);
    return mark;
}

// The picture stamped whole with the mark at the weight (0: the mark alone).
Bitmap24 stamped(const Mark& mark, Bitmap24 picture) {
    // The picture is stamped as a single band starting at row 0. It is taken by value, so the
    // caller's picture is left as it was.
    mark.stamperFor({picture.width(), picture.height()}, {})->stampBand(picture, 0);
    return picture;
}

// The mark's coverage comes from the image's alpha channel. With alpha 0 it is stamped at full
// weight.
Bitmap24 stampedBlack(const QImage& mark, const MarkGeometry& g, QSize picture, int alpha = 0) {
    return stamped(ImageMark(alphaCoverage(RasterPicture(mark)), g, alpha), blackPicture(picture));
}

// A pixel counts as marked if any of its three bytes is nonzero.
bool isMarked(const Bitmap24& b, int x, int y) {
    const uint8_t* p = b.scanLine(y) + 3 * x;
    return p[0] || p[1] || p[2];
}

// Every pixel where the picture differs from what `expected` says.
int wrongPixels(const Bitmap24& b, const std::function<bool(int, int)>& expected) {
    // A result of 0 means the marked pixels are exactly the expected set, with none missing and
    // none extra.
    int wrong = 0;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x)
            wrong += isMarked(b, x, y) != expected(x, y);
    }
    return wrong;
}

QRect markedBox(const Bitmap24& b) {
    // A default QRect is null, and |= with a null rect gives the other rect, so the first marked
    // pixel starts the box. A picture with no marks gives a null box.
    QRect box;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            if (isMarked(b, x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

MarkGeometry placed(MarkPlace place, MarkLength margin = {}) {
    MarkGeometry g;
    g.place = place;
    g.margin = margin;
    return g;
}

} // namespace

TEST(Marks, APlacedMarkLandsAtItsPlaceWithTheMargin) {
    const QSize picture(200, 120);
    struct Case {
        MarkPlace place;
        MarkLength margin;
        QSize mark;
        QPoint corner;
    };
    // A ten-pixel margin, since percent is false.
    const MarkLength ten{10, false};
    // Worked example on 200x120 with a 30x20 mark. Center gives (200 - 30) / 2 = 85 and (120 - 20)
    // / 2 = 50. East gives 200 - 10 - 30 = 160, and South gives 120 - 10 - 20 = 90. The 6-pixel
    // margin gives 200 - 6 - 30 = 164 and 120 - 6 - 20 = 94.
    const Case cases[] = {
        {MarkPlace::Center, ten, {30, 20}, {85, 50}},
        {MarkPlace::North, ten, {30, 20}, {85, 10}},
        {MarkPlace::South, ten, {30, 20}, {85, 90}},
        {MarkPlace::East, ten, {30, 20}, {160, 50}},
        {MarkPlace::West, ten, {30, 20}, {10, 50}},
        {MarkPlace::NorthEast, ten, {30, 20}, {160, 10}},
        {MarkPlace::NorthWest, ten, {30, 20}, {10, 10}},
        {MarkPlace::SouthEast, ten, {30, 20}, {160, 90}},
        {MarkPlace::SouthWest, ten, {30, 20}, {10, 90}},
        // 5% of the shorter side (120) is 6 pixels; an odd leftover goes right and down.
        {MarkPlace::SouthEast, {5, true}, {30, 20}, {164, 94}},
        {MarkPlace::Center, {}, {31, 21}, {84, 49}},
        // Larger than the picture: cut at the edges.
        {MarkPlace::NorthWest, ten, {300, 20}, {10, 10}},
    };
    for (const Case& c : cases) {
        const Bitmap24 b = stampedBlack(solid(c.mark), placed(c.place, c.margin), picture);
        // The 300-wide case needs no clipping here, because wrongPixels visits only pixels inside
        // the picture.
        const QRect expected(c.corner, c.mark);
        EXPECT_EQ(wrongPixels(b, [&](int x, int y) { return expected.contains(x, y); }), 0)
            << "place " << int(c.place) << " corner " << c.corner.x() << "," << c.corner.y();
    }
}

TEST(Marks, SizeIsAShareOfTheShorterSideOrPixelsWithTheAspectKept) {
    struct Case {
        QSize picture;
        MarkLength size;
        QSize expected;
    };
    // The mark is 40x20, so the height is always half the width. 50% of the shorter side 200 is
    // 100, which gives 100x50.
    const Case cases[] = {
        {{300, 200}, {50, true}, {100, 50}}, // landscape: 50% of 200
        {{200, 300}, {50, true}, {100, 50}}, // portrait: the same shorter side
        {{200, 300}, {25, true}, {50, 25}},     {{300, 200}, {30, false}, {30, 15}},
        {{300, 200}, {250, false}, {250, 125}}, // enlarged past the picture's height
    };
    for (const Case& c : cases) {
        MarkGeometry g = placed(MarkPlace::NorthWest);
        g.sized = true;
        g.size = c.size;
        const QRect box = markedBox(stampedBlack(solid({40, 20}), g, c.picture));
        // The expected box is clipped to the picture, as markedBox can only find pixels inside it.
        EXPECT_EQ(box, QRect(QPoint(0, 0), c.expected).intersected(QRect({0, 0}, c.picture)))
            << c.size.value << (c.size.percent ? "%" : "px");
    }
}

TEST(Marks, AngleTurnsTheMarkCounterClockwiseIntoItsTurnedBox) {
    const QSize picture(200, 200);
    MarkGeometry g = placed(MarkPlace::Center);
    g.angle = 90;
    // Turned by 90 degrees, the 60x20 bar becomes 20x60, centred at (200 - 20) / 2 = 90 and (200 -
    // 60) / 2 = 70.
    EXPECT_EQ(markedBox(stampedBlack(solid({60, 20}), g, picture)), QRect(90, 70, 20, 60));

    g.angle = 45;
    const Bitmap24 b = stampedBlack(solid({60, 20}), g, picture);
    const QRect box = markedBox(b);
    const double extent = 80 / std::sqrt(2.0); // (60 + 20) / sqrt 2 each way
    EXPECT_NEAR(box.width(), extent, 2);
    EXPECT_NEAR(box.height(), extent, 2);
    EXPECT_NEAR(box.center().x(), 100, 1.5);
    EXPECT_NEAR(box.center().y(), 100, 1.5);
    // Counter-clockwise on the screen: the bar's right end rises.
    EXPECT_TRUE(isMarked(b, 118, 82));
    EXPECT_TRUE(isMarked(b, 82, 118));
    EXPECT_FALSE(isMarked(b, 82, 82));
    EXPECT_FALSE(isMarked(b, 118, 118));
}

TEST(Marks, SpacingStaggerAndOffsetSayWhichPixelsAreMarked) {
    struct Case {
        MarkLength spacingX, spacingY;
        bool stagger;
        QPoint offset;
        int periodX, periodY, shift; // shift: of every second row
    };
    // Each period is the mark's 10 pixels plus the spacing. For example, 10 + 5 = 15, and 10 + 50%
    // of 10 is also 15. A stagger shift is half the horizontal period: 7.5 rounds to 8, and 16
    // halves to 8.
    const Case cases[] = {
        {{5, false}, {5, false}, false, {0, 0}, 15, 15, 0},
        {{50, true}, {50, true}, false, {0, 0}, 15, 15, 0}, // 50% of the 10-pixel mark
        {{5, false}, {5, false}, true, {0, 0}, 15, 15, 8},  // 7.5 rounded
        {{0, false}, {10, false}, false, {3, 4}, 10, 20, 0},
        {{6, false}, {2, false}, true, {-2, 0}, 16, 12, 8},
    };
    // C++ % keeps the dividend's sign, so this folds a negative value into [0, n). For example,
    // mod(-3, 15) = 12.
    const auto mod = [](int a, int n) { return ((a % n) + n) % n; };
    for (const Case& c : cases) {
        MarkGeometry g;
        g.spacingX = c.spacingX;
        g.spacingY = c.spacingY;
        g.stagger = c.stagger;
        g.offset = c.offset;
        const Bitmap24 b = stampedBlack(solid({10, 10}), g, {90, 70});
        EXPECT_EQ(wrongPixels(b,
                              [&](int x, int y) {
                                  // floor gives rows above the offset negative indices. std::abs
                                  // then makes -1 % 2 count as an odd row too.
                                  const int row =
                                      int(std::floor(double(y - c.offset.y()) / c.periodY));
                                  const int shift = c.shift * std::abs(row % 2);
                                  return mod(y - c.offset.y(), c.periodY) < 10 &&
                                         mod(x - c.offset.x() - shift, c.periodX) < 10;
                              }),
                  0)
            << c.periodX << "x" << c.periodY << " stagger " << c.stagger;
    }
}

// D + (S - D) x a x (256 - A) / 256, for a mark of straight alpha.
TEST(Marks, AlphaBlendsByTheFormulaWithinOneLevel) {
    const QSize size(64, 48);
    QImage logo(size, QImage::Format_ARGB32);
    std::mt19937 gen(5);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Along each diagonal the alpha is 0, 255, or random in turn, so fully transparent,
            // opaque and partial pixels are all tested.
            const int a = (x + y) % 4 == 0 ? 0 : (x + y) % 4 == 1 ? 255 : int(gen() % 256);
            logo.setPixel(x, y, qRgba(int(gen() % 256), int(gen() % 256), int(gen() % 256), a));
        }
    }
    const Bitmap24 base = randomBitmap(size.width(), size.height(), 9);
    for (const int alpha : {0, 1, 125, 200, 250}) {
        const ImageMark mark(alphaCoverage(RasterPicture(logo)), placed(MarkPlace::NorthWest),
                             alpha);
        const Bitmap24 result = stamped(mark, base);
        int worst = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb s = logo.pixel(x, y);
                // Bitmap24 keeps each pixel as blue, green, red, so the source channels are taken
                // in that order.
                const int source[3] = {qBlue(s), qGreen(s), qRed(s)};
                // Worked example: at alpha 250, an opaque pixel moves 6/256, about 2.3%, of the
                // way toward the mark's colour.
                const double k = qAlpha(s) / 255.0 * (256 - alpha) / 256;
                for (int c = 0; c < 3; ++c) {
                    const int d = base.scanLine(y)[3 * x + c];
                    const double want = d + (source[c] - d) * k;
                    worst = std::max(
                        worst,
                        int(std::ceil(std::abs(result.scanLine(y)[3 * x + c] - want) - 1e-9)));
                }
            }
        }
        EXPECT_LE(worst, 1) << "alpha " << alpha;
    }
}

// The key colour turned into coverage before the mark is enlarged: no key-
// coloured halo around what is left, and the rest scales with the mark.
TEST(Marks, KeyColourBecomesCoverageBeforeScaling) {
    Bitmap24 logo;
    logo.resize(20, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool square = x >= 5 && x < 15 && y >= 5 && y < 15;
            // The red square is 10x10, in the middle of the 20x20 key-green field.
            setPixel(logo, x, y, 0, square ? 0 : 255, square ? 255 : 0); // red on key green
        }
    }
    // A width of 40 enlarges the mark twice over. A width of 13 shrinks it to an odd size.
    for (const int width : {40, 13}) {
        MarkGeometry g = placed(MarkPlace::NorthWest);
        g.sized = true;
        g.size = {double(width), false};
        const Bitmap24 b = stamped(ImageMark(keyedCoverage(logo), g, 0), blackPicture({60, 60}));
        int green = 0;
        double red = 0; // the square's area, from its coverage
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                // Any green at all would be a halo of the key colour.
                green = std::max<int>(green, b.scanLine(y)[3 * x + 1]);
                // Red is summed as a fraction, so partly covered edge pixels count partly toward
                // the area.
                red += b.scanLine(y)[3 * x + 2] / 255.0;
            }
        }
        EXPECT_EQ(green, 0) << width;
        const double side = width / 2.0; // the square is half the mark's width
        // For a width of 40 the square's side is 20, so the area should be 400, within 10.
        EXPECT_NEAR(red, side * side, side / 2) << width;
    }
}

TEST(Marks, BandsGiveTheBytesOfTheWholePicture) {
    MarkGeometry g;
    g.angle = 30;
    g.sized = true;
    g.size = {20, true};
    g.spacingX = g.spacingY = {10, true};
    g.stagger = true;
    const ImageMark mark(alphaCoverage(RasterPicture(solid({30, 12}, QColor(250, 200, 0, 180)))), g,
                         100);
    // The same seed gives the same picture, so `whole` and `picture` start from identical bytes.
    const Bitmap24 whole = stamped(mark, randomBitmap(97, 83, 4));
    Bitmap24 picture = randomBitmap(97, 83, 4);
    // One stamper serves every band and is told each band's first row. The last band, from row 77,
    // holds only 6 rows.
    const auto stamper = mark.stamperFor({97, 83}, {});
    for (int first = 0; first < 83; first += 7) {
        Bitmap24 band;
        band.resize(97, std::min(7, 83 - first));
        for (int r = 0; r < band.height(); ++r)
            std::memcpy(band.scanLine(r), picture.scanLine(first + r), 97 * 3);
        stamper->stampBand(band, first);
        for (int r = 0; r < band.height(); ++r)
            std::memcpy(picture.scanLine(first + r), band.scanLine(r), 97 * 3);
    }
    // Stamping the picture band by band must give exactly the bytes of stamping it whole.
    EXPECT_TRUE(sameBytes(picture, whole));
}

TEST(Marks, ATextMarkHasItsSizeAndColour) {
    struct Case {
        TextStyle style;
        double width;
        QRgb ink;
    };
    TextStyle red;
    red.color = QColor(255, 0, 0);
    TextStyle outlined = red;
    outlined.outline = QColor(0, 0, 255);
    outlined.outlineWidth = 3;
    const Case cases[] = {
        {red, 100, qRgb(255, 0, 0)}, {red, 240, qRgb(255, 0, 0)}, {outlined, 120, qRgb(255, 0, 0)}};
    for (const Case& c : cases) {
        MarkGeometry g = placed(MarkPlace::Center);
        g.sized = true;
        g.size = {c.width, false};
        const Bitmap24 b =
            stamped(TextMark(QStringLiteral("HH"), c.style, g, 0), blackPicture({300, 200}));
        const QRect box = markedBox(b);
        EXPECT_NEAR(box.width(), c.width, 4) << c.width;
        EXPECT_NEAR(box.center().x(), 150, 2);
        EXPECT_NEAR(box.center().y(), 100, 2);
        bool inkSeen = false, blueSeen = false, greenSeen = false;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 300; ++x) {
                const uint8_t* p = b.scanLine(y) + 3 * x;
                // Pixels are stored as blue, green, red, so the colour is rebuilt as qRgb(p[2],
                // p[1], p[0]).
                inkSeen |= qRgb(p[2], p[1], p[0]) == c.ink;
                blueSeen |= p[0] > 0;
                greenSeen |= p[1] > 0;
            }
        }
        EXPECT_TRUE(inkSeen);
        // Blue can only come from the outline, and green should never appear.
        EXPECT_EQ(blueSeen, c.style.outline.has_value());
        EXPECT_FALSE(greenSeen);
    }
}
