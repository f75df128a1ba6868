// EMR_GRADIENTFILL: rectangles shaded across or down, and triangles, which
// take the mean of their corners' colours.
#include "compositing/decoding/metafile/EmfPlayback.h"
#include "compositing/decoding/metafile/EmfRecords.h"

#include <QLinearGradient>

namespace tessaly::metafile {

namespace {

// The values the record's mode field uses; any mode other than Triangle and RectV shades
// horizontally.
enum GradientMode { RectH = 0, RectV = 1, Triangle = 2 };

struct Vertex {
    QPointF at;
    QColor colour;
};

// Each vertex is 16 bytes: two 32-bit coordinates and four 16-bit channels, of which only the high
// byte of each colour is kept, so 0xFF00 gives 255 and 0x80FF gives 128.
std::vector<Vertex> readVertices(RecordReader& in, uint32_t count) {
    if (!in.has(std::size_t(count) * 16))
        throwInvalid();
    std::vector<Vertex> vertices;
    vertices.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const QPointF at = in.pointL();
        const int r = in.u16() >> 8, g = in.u16() >> 8, b = in.u16() >> 8;
        in.u16(); // alpha: GDI ignores it here
        vertices.push_back({at, QColor(r, g, b)});
    }
    return vertices;
}

// Integer division truncates: corners with red 255, 0 and 0 give red 85.
QColor mean(const Vertex& a, const Vertex& b, const Vertex& c) {
    return QColor((a.colour.red() + b.colour.red() + c.colour.red()) / 3,
                  (a.colour.green() + b.colour.green() + c.colour.green()) / 3,
                  (a.colour.blue() + b.colour.blue() + c.colour.blue()) / 3);
}

} // namespace

void EmfPlayback::gradientFill(RecordReader& in) {
    in.rectL();
    const uint32_t vertexCount = in.u32(), shapes = in.u32(), mode = in.u32();
    const std::vector<Vertex> vertices = readVertices(in, vertexCount);
    const std::size_t corners = mode == Triangle ? 3 : 2;
    // Each shape is 2 or 3 indices of 4 bytes, checked as a whole before any is read.
    if (!in.has(std::size_t(shapes) * corners * 4))
        throwInvalid();
    for (uint32_t s = 0; s < shapes; ++s) {
        uint32_t index[3] = {0, 0, 0};
        for (std::size_t c = 0; c < corners; ++c)
            index[c] = in.u32();
        // A shape naming a vertex past the end is skipped; its indices are already consumed, so
        // the next shape reads from the right place.
        if (index[0] >= vertexCount || index[1] >= vertexCount ||
            (corners == 3 && index[2] >= vertexCount))
            continue;
        const Vertex &a = vertices[index[0]], &b = vertices[index[1]];
        QPainterPath shape;
        if (mode == Triangle) {
            const Vertex& c = vertices[index[2]];
            shape.addPolygon(QPolygonF{a.at, b.at, c.at});
            canvas_.fillShape(shape, QBrush(mean(a, b, c)));
            continue;
        }
        const QRectF box(a.at, b.at);
        shape.addRect(box.normalized());
        // The gradient runs from a to b along one axis only, so colour a sits on a's edge and
        // colour b on b's whichever corner comes first; the normalized box only decides the area
        // filled.
        QLinearGradient gradient(a.at, mode == RectV ? QPointF(a.at.x(), b.at.y())
                                                     : QPointF(b.at.x(), a.at.y()));
        gradient.setColorAt(0, a.colour);
        gradient.setColorAt(1, b.colour);
        canvas_.fillShape(shape, QBrush(gradient));
    }
}

} // namespace tessaly::metafile
