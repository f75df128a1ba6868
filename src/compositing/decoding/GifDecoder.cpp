#include "compositing/decoding/GifDecoder.h"

#include "compositing/codecs/Giflib.h"
#include "compositing/decoding/ClaimedSize.h"
#include "compositing/picture/Bitmap24.h"
#include "compositing/picture/RasterPicture.h"

#include <algorithm>
#include <vector>

namespace tessaly {

namespace {

// The system's window colour, shown where a GIF without a global colour
// table has no background colour of its own.
constexpr QRgb kWindowColour = 0xFFFFFFFF;

// Reads one extension; a graphic control block sets the transparent index
// that applies to the next image.
void readExtension(GiflibFile& gif, int& transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    gif.check(DGifGetExtension(gif.get(), &code, &block));
    if (code == GRAPHICS_EXT_FUNC_CODE && block) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
            transparent = gcb.TransparentColor;
    }
    while (block)
        gif.check(DGifGetExtensionNext(gif.get(), &block));
}

QRgb backgroundColour(const GifFileType* gif) {
    const ColorMapObject* map = gif->SColorMap;
    if (!map)
        return kWindowColour;
    if (gif->SBackGroundColor < 0 || gif->SBackGroundColor >= map->ColorCount)
        return kWindowColour;
    const GifColorType& c = map->Colors[gif->SBackGroundColor];
    return qRgb(c.Red, c.Green, c.Blue);
}

void fill(QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y) {
        uint8_t* p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 3) {
            p[0] = uint8_t(qBlue(colour));
            p[1] = uint8_t(qGreen(colour));
            p[2] = uint8_t(qRed(colour));
        }
    }
}

// The frame's row that the n-th stored line fills.
int frameRow(int n, int height, bool interlaced) {
    if (!interlaced)
        return n;
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        const int lines = (height - kStart[pass] + kStep[pass] - 1) / kStep[pass];
        if (n < lines)
            return kStart[pass] + n * kStep[pass];
        n -= std::max(lines, 0);
    }
    return -1;
}

void storeLine(QImage& image, const GifImageDesc& d, int row, const GifPixelType* line,
               const ColorMapObject* map) {
    const int y = d.Top + row;
    if (y < 0 || y >= image.height())
        return; // outside the logical screen
    uint8_t* out = image.scanLine(y);
    const int end = std::min(d.Width, image.width() - d.Left);
    for (int x = std::max(0, -d.Left); x < end; ++x) {
        const int index = line[x];
        if (index >= map->ColorCount)
            failGif("a pixel uses a colour the colour table does not have");
        const GifColorType& c = map->Colors[index];
        uint8_t* p = out + std::size_t(d.Left + x) * 3;
        p[0] = c.Blue;
        p[1] = c.Green;
        p[2] = c.Red;
    }
}

// What giflib's error on reading a line means for the user.
QString lineError(int code) {
    if (code == D_GIF_ERR_READ_FAILED)
        return QStringLiteral("data end early");
    return QString::fromLatin1(giflibErrorText(code));
}

// The logical screen with the first frame drawn on it. Lines that the data do
// not reach raise giflib's error, or when damage is salvaged (and some lines
// were read) stay as the screen was and are noted on the picture.
std::unique_ptr<Picture> readFirstFrame(GiflibFile& gif, int transparent, DamagedData damaged) {
    gif.check(DGifGetImageDesc(gif.get()));
    const GifImageDesc& d = gif->Image;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map)
        failGif("the image has no colour table");
    QImage image = RasterPicture::newOpaque(gif->SWidth, gif->SHeight);
    if (transparent >= 0)
        fill(image, backgroundColour(gif.get()));
    QString damage;
    std::vector<GifPixelType> line(std::size_t(std::max(d.Width, 0)));
    for (int n = 0; n < d.Height && d.Width > 0; ++n) {
        if (DGifGetLine(gif.get(), line.data(), d.Width) == GIF_ERROR) {
            if (damaged != DamagedData::Salvage || n == 0)
                gif.fail(); // refused, or nothing to keep
            damage = QStringLiteral("%1 at %2 %3 of %4")
                         .arg(lineError(gif->Error), d.Interlace ? QStringLiteral("interlaced line")
                                                                 : QStringLiteral("row"))
                         .arg(n)
                         .arg(d.Height);
            break;
        }
        storeLine(image, d, frameRow(n, d.Height, d.Interlace), line.data(), map);
    }
    auto picture = std::make_unique<RasterPicture>(std::move(image));
    picture->setDamage(damage);
    return picture;
}

// Refuses a logical screen that is far larger than the file could fill: LZW
// codes of b bits reach table entries below 2^b, each at most that many
// pixels long, so a file gives at most 4096 pixels for every 12 bits. The
// screen is refused before its memory is taken.
void checkFileCanFillScreen(const GifFileType* gif, std::size_t fileBytes) {
    const uint64_t pixels = uint64_t(gif->SWidth) * uint64_t(gif->SHeight);
    if (pixels * 12 > uint64_t(fileBytes) * 8 * 4096)
        failGif(qPrintable(
            claimsMoreThanItsData(uint64_t(gif->SWidth), uint64_t(gif->SHeight), fileBytes)));
}

// The logical screen's size is checked before its memory is taken.
void checkScreen(const GifFileType* gif, std::size_t fileBytes) {
    if (gif->SWidth <= 0 || gif->SHeight <= 0)
        failGif("the logical screen has no pixels");
    checkPictureSize(gif->SWidth, gif->SHeight);
    checkFileCanFillScreen(gif, fileBytes);
}

} // namespace

std::unique_ptr<Picture> decodeGif(const QByteArray& bytes) {
    return decodeGif(bytes, DecodeOptions());
}

std::unique_ptr<Picture> decodeGif(const QByteArray& bytes, const DecodeOptions& options) {
    GiflibFile gif(bytes);
    checkScreen(gif.get(), std::size_t(bytes.size()));
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        gif.check(DGifGetRecordType(gif.get(), &type));
        if (type == IMAGE_DESC_RECORD_TYPE)
            return readFirstFrame(gif, transparent, options.damaged);
        if (type == EXTENSION_RECORD_TYPE)
            readExtension(gif, transparent);
        else if (type == TERMINATE_RECORD_TYPE)
            failGif("the file holds no image");
    }
}

} // namespace tessaly
