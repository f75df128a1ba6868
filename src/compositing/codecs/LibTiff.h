#pragma once

// libtiff as the decoder, the writer and the metadata reader all use it:
// files held in memory, read in place or written into a buffer that grows;
// each open file keeps its own first error and drops its warnings, so that
// nothing reaches standard error and no global handler of libtiff's is
// changed; and the tags that the program reads and writes alike.

#include <cstdint>
#include <exception>
#include <QByteArray>
#include <QString>
#include <string>
#include <tiffio.h>
#include <vector>

namespace tessaly {

class FileReplacer;

// What libtiff's I/O callbacks of one open file work on: the bytes of a file
// being read, or the growing bytes of one being written; the position that
// libtiff's reads, writes and seeks move; and the first error that libtiff
// reported on the file which nobody took yet.
struct TiffMemory {
    bool writing = false;
    FileReplacer* file = nullptr; // when writing straight to a file rather than to `written`
    toff_t fileEnd = 0;
    std::exception_ptr fileError;  // the file's first write error
    const uint8_t* data = nullptr; // reading
    toff_t size = 0;
    std::vector<uint8_t> written;
    toff_t pos = 0;
    std::string error;
};

// A TIFF file held in memory, opened by libtiff for reading. libtiff reads
// the bytes in place (as a mapped file), never beyond them; they must
// outlive the reader.
class LibTiffReader {
public:
    // Raises "Invalid image" when libtiff cannot read the first directory.
    explicit LibTiffReader(const QByteArray& bytes);
    ~LibTiffReader();
    LibTiffReader(const LibTiffReader&) = delete;
    LibTiffReader& operator=(const LibTiffReader&) = delete;

    TIFF* tiff() const { return tif_; }

private:
    TiffMemory memory_;
    TIFF* tif_ = nullptr;
};

// A TIFF file that libtiff writes, seeking back to patch offsets: into
// memory, or straight into a file made by a FileReplacer, which must outlive
// the writer. "wl": classic TIFF in Intel byte order; with `big`, BigTIFF.
class LibTiffWriter {
public:
    // Raises "TIFF error: %s" when libtiff cannot start the file.
    explicit LibTiffWriter(FileReplacer* file = nullptr, bool big = false);
    ~LibTiffWriter();
    LibTiffWriter(const LibTiffWriter&) = delete;
    LibTiffWriter& operator=(const LibTiffWriter&) = delete;

    TIFF* tiff() const { return tif_; }
    // Writes bytes at the end of the file. libtiff places everything after
    // the header at the end of the file, so they are left where they are.
    void append(const QByteArray& bytes);
    // The file's size so far.
    uint64_t size() const { return memory_.file ? memory_.fileEnd : memory_.written.size(); }
    // What is written so far into memory.
    std::vector<uint8_t>& bytes() { return memory_.written; }
    // Closes the file (libtiff flushes what it holds) and hands over its bytes
    // when they are in memory.
    QByteArray finish();
    // Raises the error that made a libtiff call fail: the file's own write
    // error ("Stream write error"), else "TIFF error: %s".
    [[noreturn]] void fail();

private:
    TiffMemory memory_;
    TIFF* tif_ = nullptr;
};

// The decoder's one error for a file it cannot read, with what is wrong as
// its detail where known.
[[noreturn]] void failTiff(const QString& detail = {});

// The writer's one error, with libtiff's message.
[[noreturn]] void failTiffWrite(const QString& message);

// The first error that libtiff reported on a file that one of the above
// opened since the last call (empty when none), which it forgets.
QString takeTiffError(TIFF* tif);

// No single buffer of a picture within the program's limit needs more than
// this; a damaged header may ask libtiff, or us, for any amount.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t(1) << 31;

// The first directory's text tags that an EXIF block's first directory holds
// too: what describes the picture rather than its storage. A photo's become
// part of its EXIF block; a result's are written from that block.
inline constexpr uint16_t kDescriptiveTiffTags[] = {
    TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_MAKE,   TIFFTAG_MODEL,        TIFFTAG_SOFTWARE,
    TIFFTAG_DATETIME,         TIFFTAG_ARTIST, TIFFTAG_HOSTCOMPUTER, TIFFTAG_COPYRIGHT,
};
bool isDescriptiveTiffTag(uint16_t tag);

// A tag that holds bytes with their count (the ICC profile, XMP, IPTC,
// Photoshop resources): empty when absent; not written when empty.
QByteArray tiffBytesTag(TIFF* tif, uint32_t tag);
void setTiffBytesTag(TIFF* tif, uint32_t tag, const QByteArray& bytes);

} // namespace tessaly
