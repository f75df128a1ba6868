#include "compositing/codecs/LibTiff.h"

#include "platform/Error.h"
#include "platform/FileReplacer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

namespace tessaly {

namespace {

TiffMemory* memory(thandle_t handle) {
    return static_cast<TiffMemory*>(handle);
}

// The end of the file: the bytes read, or those written so far.
toff_t extent(const TiffMemory* m) {
    if (!m->writing)
        return m->size;
    return m->file ? m->fileEnd : toff_t(m->written.size());
}

// The file's first write error is kept for LibTiffWriter::fail; libtiff only
// learns that the write failed.
tmsize_t writeFile(TiffMemory* m, const void* data, tmsize_t count) {
    if (m->fileError)
        return -1;
    try {
        m->file->writeAt(int64_t(m->pos), data, std::size_t(count));
    } catch (...) {
        m->fileError = std::current_exception();
        return -1;
    }
    m->pos += toff_t(count);
    m->fileEnd = std::max(m->fileEnd, m->pos);
    return count;
}

tmsize_t readData(thandle_t handle, void* out, tmsize_t count) {
    TiffMemory* m = memory(handle);
    if (count <= 0 || m->writing || m->pos >= m->size)
        return 0;
    const toff_t n = std::min<toff_t>(toff_t(count), m->size - m->pos);
    std::memcpy(out, m->data + m->pos, n);
    m->pos += n;
    return tmsize_t(n);
}

tmsize_t writeData(thandle_t handle, void* data, tmsize_t count) {
    TiffMemory* m = memory(handle);
    if (!m->writing || count < 0 || toff_t(count) > ~toff_t(0) - m->pos)
        return -1;
    if (m->file)
        return writeFile(m, data, count);
    try {
        const toff_t end = m->pos + toff_t(count);
        if (end > m->written.size())
            m->written.resize(end); // a gap that a seek left reads as zeros
    } catch (const std::exception&) {
        return -1;
    }
    if (count > 0)
        std::memcpy(m->written.data() + m->pos, data, std::size_t(count));
    m->pos += toff_t(count);
    return count;
}

// Reads past the end simply return nothing, and writes there grow the file;
// a position that does not fit is refused.
toff_t seekData(thandle_t handle, toff_t offset, int whence) {
    TiffMemory* m = memory(handle);
    const toff_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? extent(m) : 0;
    if (offset > ~toff_t(0) - base)
        return toff_t(-1);
    m->pos = base + offset;
    return m->pos;
}

int closeData(thandle_t) {
    return 0;
}

toff_t dataSize(thandle_t handle) {
    return extent(memory(handle));
}

// libtiff reads strips and tiles straight from the bytes of a mapped file;
// read through readData instead, it rounds its buffer up to whole KiB, and
// its check of an uncompressed tile's size against that buffer then refuses
// every tile whose size is not a multiple of 1024 bytes.
int mapData(thandle_t handle, void** base, toff_t* size) {
    TiffMemory* m = memory(handle);
    *base = const_cast<uint8_t*>(m->data); // libtiff only reads a file it opened with "r"
    *size = m->size;
    return 1;
}

void unmapData(thandle_t, void*, toff_t) {}

// Keeps the first error for takeTiffError: later ones mostly follow from it.
int keepError(TIFF*, void* handle, const char*, const char* format, va_list args) {
    TiffMemory* m = memory(handle);
    if (m->error.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, format, args);
        m->error = text;
    }
    return 1;
}

// libtiff warns of what it reads past (unknown tags, odd counts); the
// program tells of damage itself where it matters.
int dropWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Opens the file with the handlers above; null, with the error kept, when
// libtiff cannot.
TIFF* open(TiffMemory& m, const char* name, const char* mode) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        throw std::bad_alloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, keepError, &m);
    TIFFOpenOptionsSetWarningHandlerExtR(options, dropWarning, &m);
    TIFF* tif =
        TIFFClientOpenExt(name, mode, &m, readData, writeData, seekData, closeData, dataSize,
                          m.writing ? nullptr : mapData, m.writing ? nullptr : unmapData, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

} // namespace

LibTiffReader::LibTiffReader(const QByteArray& bytes) {
    memory_.data = reinterpret_cast<const uint8_t*>(bytes.constData());
    memory_.size = toff_t(bytes.size());
    try {
        tif_ = open(memory_, "picture", "r");
    } catch (const std::bad_alloc&) {
        throw Error(QStringLiteral("Not enough memory to read a TIFF image"));
    }
    if (!tif_)
        failTiff(QString::fromUtf8(memory_.error.c_str()));
}

LibTiffReader::~LibTiffReader() {
    if (tif_)
        TIFFClose(tif_);
}

LibTiffWriter::LibTiffWriter(FileReplacer* file, bool big) {
    memory_.writing = true;
    memory_.file = file;
    tif_ = open(memory_, "result", big ? "wl8" : "wl");
    if (!tif_)
        fail();
}

LibTiffWriter::~LibTiffWriter() {
    if (tif_)
        TIFFClose(tif_);
}

void LibTiffWriter::append(const QByteArray& bytes) {
    if (!memory_.file) {
        memory_.written.insert(memory_.written.end(), bytes.begin(), bytes.end());
        return;
    }
    memory_.file->writeAt(int64_t(memory_.fileEnd), bytes.constData(), std::size_t(bytes.size()));
    memory_.fileEnd += toff_t(bytes.size());
}

QByteArray LibTiffWriter::finish() {
    TIFFClose(std::exchange(tif_, nullptr));
    if (memory_.fileError)
        std::rethrow_exception(memory_.fileError);
    return QByteArray(reinterpret_cast<const char*>(memory_.written.data()),
                      qsizetype(memory_.written.size()));
}

void LibTiffWriter::fail() {
    if (memory_.fileError)
        std::rethrow_exception(memory_.fileError);
    failTiffWrite(QString::fromUtf8(memory_.error.c_str()));
}

void failTiff(const QString& detail) {
    throw Error(QStringLiteral("Invalid image"), detail);
}

void failTiffWrite(const QString& message) {
    throw Error(format("TIFF error: %s", {message}));
}

QString takeTiffError(TIFF* tif) {
    TiffMemory* m = memory(TIFFClientdata(tif));
    const QString error = QString::fromUtf8(m->error.c_str());
    m->error.clear();
    return error;
}

bool isDescriptiveTiffTag(uint16_t tag) {
    return std::find(std::begin(kDescriptiveTiffTags), std::end(kDescriptiveTiffTags), tag) !=
           std::end(kDescriptiveTiffTags);
}

QByteArray tiffBytesTag(TIFF* tif, uint32_t tag) {
    uint32_t count = 0;
    const void* data = nullptr;
    if (!TIFFGetField(tif, tag, &count, &data) || !data)
        return {};
    return QByteArray(static_cast<const char*>(data), qsizetype(count));
}

void setTiffBytesTag(TIFF* tif, uint32_t tag, const QByteArray& bytes) {
    if (!bytes.isEmpty())
        TIFFSetField(tif, tag, uint32_t(bytes.size()), bytes.constData());
}

} // namespace tessaly
