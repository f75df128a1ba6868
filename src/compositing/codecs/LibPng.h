#pragma once

// libpng as the program uses it, for reading and writing alike: errors that
// come back by longjmp and are raised once libpng's frames are gone, PNG
// streams read from and written to memory, and the metadata chunks handed
// over as libpng reads them and set as it writes them.

#include "compositing/codecs/PngChunks.h"
#include "compositing/metadata/PhotoMetadata.h"

#include <cstddef>
#include <cstdint>
#include <png.h>
#include <QByteArray>
#include <vector>

namespace tessaly {

// What libpng's callbacks report. No C++ exception may cross libpng: its
// errors jump back to setjmp(png_jmpbuf(png)) in a function that owns no
// objects with destructors, and the caller raises the message from there.
struct PngReport {
    char message[256] = {};
    // libpng warns, and reads on, about a chunk whose checksum is wrong where
    // it may use or drop it: the first such chunk, or empty.
    char damage[256] = {};
};

// A read struct and its info that report to `report`; both null when memory
// runs out.
struct PngReadStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    explicit PngReadStruct(PngReport& report);
    ~PngReadStruct();
    PngReadStruct(const PngReadStruct&) = delete;
    PngReadStruct& operator=(const PngReadStruct&) = delete;
};

struct PngWriteStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    explicit PngWriteStruct(PngReport& report);
    ~PngWriteStruct();
    PngWriteStruct(const PngWriteStruct&) = delete;
    PngWriteStruct& operator=(const PngWriteStruct&) = delete;
};

// A PNG stream in memory; reading past its end is libpng's error
// "unexpected end of file".
struct PngInput {
    const uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
};
void readFromMemory(png_structp png, PngInput& input);
// What libpng writes is appended to `output`.
void writeToMemory(png_structp png, QByteArray& output);

// The metadata of the chunks that libpng handles as unknown (the caller makes
// the metadata chunks such with png_set_keep_unknown_chunks), taken as
// libpng reads them: those before the image data in png_read_info, those
// after them in png_read_end when it is given the info.
class PngMetadataReading {
public:
    // `out`, when not null, holds what the chunks read so far say.
    explicit PngMetadataReading(PhotoMetadata* out) : chunks_(out) {}
    PngMetadataReading(const PngMetadataReading&) = delete;
    PngMetadataReading& operator=(const PngMetadataReading&) = delete;

    // Has libpng hand the chunks of a stream of fileSize bytes over, each
    // whole as far as the stream holds it; an unknown critical chunk before
    // the image data stays libpng's error.
    void handOver(png_structp png, std::size_t fileSize);
    // When damage stops libpng: see PngMetadataChunks::takeEveryChunk.
    void takeEveryChunk(const QByteArray& file) { chunks_.takeEveryChunk(file); }

private:
    static int onChunk(png_structp png, png_unknown_chunkp chunk);

    PngMetadataChunks chunks_;
    bool pastImageData_ = false;
};

// Before png_read_info, when the metadata alone is read: the image data are
// handled as unknown, read past uninflated.
void readPastImageData(png_structp png);
// After png_read_info, when png_read_end is to be given the info: a palette or
// transparency chunk after the image data is read past unused, as libpng
// does without the info, rather than raise an error for a second palette.
void readPastLatePaletteChunks(png_structp png);

// The metadata as the chunks of a PNG being written, made before libpng is
// called: libpng may jump out of the call that sets them.
class PngMetadataWriting {
public:
    explicit PngMetadataWriting(const PhotoMetadata& metadata);
    // Sets them on the info; libpng may jump out of it.
    void setOn(png_structp png, png_infop info);

private:
    const PhotoMetadata& metadata_;
    QByteArray iptcText_;
    std::vector<png_text> texts_;
};

} // namespace tessaly
