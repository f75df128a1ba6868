// libtiff as the program opens it: files in memory whose position never
// wraps around, errors kept by each file for itself, and nothing printed by
// libtiff, whose global handlers the program leaves as they are.

#include "compositing/codecs/LibTiff.h"
#include "compositing/decoding/TiffDecoder.h"
#include "platform/Error.h"
#include "TiffBuilder.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <QtEndian>
#include <unistd.h>

namespace {

using tessaly::LibTiffReader;
using tessaly::LibTiffWriter;
using tessaly::takeTiffError;

// An 8-bit RGB picture of 20 rows in deflated strips of one row.
QByteArray deflatedRows() {
    fixtures::TiffSpec s;
    s.width = 4;
    s.height = 20;
    s.compression = COMPRESSION_ADOBE_DEFLATE;
    for (uint32_t i = 0; i < s.width * s.height * 3; ++i)
        s.samples.push_back(i % 251);
    return fixtures::tiffFile(s);
}

// libtiff writes the strips first, from byte 8: spoils the first ones from
// their zlib header on.
QByteArray withSpoiledStrips(QByteArray file) {
    for (int i = 8; i < 40; ++i)
        file[i] = char(0x5A);
    return file;
}

// The first directory's PlanarConfiguration entry renamed to a tag that
// libtiff does not know, which it warns of.
QByteArray withUnknownTag(QByteArray file) {
    const quint32 ifd = qFromLittleEndian<quint32>(file.constData() + 4);
    const quint16 entries = qFromLittleEndian<quint16>(file.constData() + ifd);
    for (quint16 i = 0; i < entries; ++i) {
        char* entry = file.data() + ifd + 2 + 12 * i;
        if (qFromLittleEndian<quint16>(entry) == TIFFTAG_PLANARCONFIG)
            qToLittleEndian(quint16(65000), entry);
    }
    return file;
}

toff_t seek(TIFF* tif, toff_t offset, int whence) {
    return TIFFGetSeekProc(tif)(TIFFClientdata(tif), offset, whence);
}

// A seek that would wrap past the largest offset round to the start is
// refused in both directions, and the position stays where it was: a
// writer would otherwise overwrite its header, a reader read it again.
TEST(LibTiff, RefusesASeekBeyondTheLargestOffset) {
    const QByteArray file = deflatedRows();
    LibTiffReader reader(file);
    LibTiffWriter writer; // holds its 8-byte header
    for (TIFF* tif : {reader.tiff(), writer.tiff()}) {
        ASSERT_EQ(seek(tif, 8, SEEK_SET), 8u);
        EXPECT_EQ(seek(tif, ~toff_t(0) - 3, SEEK_CUR), toff_t(-1));
        EXPECT_EQ(seek(tif, ~toff_t(0) - 3, SEEK_END), toff_t(-1));
        EXPECT_EQ(seek(tif, 0, SEEK_CUR), 8u);
    }
    char bytes[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(TIFFGetWriteProc(writer.tiff())(TIFFClientdata(writer.tiff()), bytes, 4), 4);
    EXPECT_EQ(writer.bytes().size(), 12u);
    EXPECT_EQ(TIFFGetReadProc(reader.tiff())(TIFFClientdata(reader.tiff()), bytes, 4), 4);
    EXPECT_EQ(QByteArray(bytes, 4), file.mid(8, 4));
}

// One file's error is its own and is told once; a file that libtiff read
// or wrote without trouble has none, and so has a file that libtiff only
// warned of.
TEST(LibTiff, KeepsEachFilesFirstErrorToItself) {
    const QByteArray spoiled = withSpoiledStrips(deflatedRows());
    const QByteArray unknownTag = withUnknownTag(deflatedRows());
    LibTiffReader damaged(spoiled), warned(unknownTag);
    LibTiffWriter writer;
    std::vector<uint8_t> row(64);
    EXPECT_EQ(TIFFReadEncodedStrip(damaged.tiff(), 0, row.data(), tmsize_t(row.size())), -1);
    EXPECT_GE(TIFFReadEncodedStrip(warned.tiff(), 0, row.data(), tmsize_t(row.size())), 0);
    EXPECT_EQ(TIFFWriteScanline(writer.tiff(), row.data(), 0, 0), -1); // no size given
    const QString readError = takeTiffError(damaged.tiff());
    EXPECT_FALSE(readError.isEmpty());
    EXPECT_TRUE(takeTiffError(damaged.tiff()).isEmpty());
    EXPECT_TRUE(takeTiffError(warned.tiff()).isEmpty());
    const QString writeError = takeTiffError(writer.tiff());
    EXPECT_TRUE(writeError.contains(QStringLiteral("ImageWidth"))) << writeError.toStdString();
}

// Standard error, fd 2, sent to a file while the object lives.
class CapturedStandardError {
public:
    CapturedStandardError() : saved_(dup(2)), file_(std::tmpfile()) {
        std::fflush(stderr);
        dup2(fileno(file_), 2);
    }
    ~CapturedStandardError() {
        restore();
        std::fclose(file_);
    }
    QByteArray text() {
        restore();
        std::rewind(file_);
        QByteArray text;
        char buffer[256];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file_))
            text.append(buffer, qsizetype(n));
        return text;
    }

private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    int saved_;
    std::FILE* file_;
};

// libtiff's own handlers print its errors and warnings on standard error;
// the program's message is all that a user is told.
TEST(LibTiff, PrintsNothingOfItsOwn) {
    const QByteArray files[] = {
        withSpoiledStrips(deflatedRows()), withUnknownTag(deflatedRows()),
        deflatedRows().left(300), // cut inside its strips, its directory lost
    };
    CapturedStandardError captured;
    for (const QByteArray& file : files) {
        for (auto damaged : {tessaly::DamagedData::Refuse, tessaly::DamagedData::Salvage}) {
            try {
                tessaly::decodeTiff(file, {nullptr, damaged});
            } catch (const tessaly::Error&) {
            }
        }
    }
    EXPECT_EQ(captured.text().toStdString(), std::string());
}

} // namespace
