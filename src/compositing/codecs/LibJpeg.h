#pragma once

// libjpeg-turbo through the libjpeg API, as the decoder, the writer and the
// metadata code all use it: one error manager, the files held in memory, and
// the segments in which photos carry their metadata.

#include <csetjmp>
#include <cstdio> // jpeglib.h names FILE without including it
#include <jpeglib.h>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tessaly::libjpeg {

// An application segment that holds one piece of metadata, told apart from
// the other segments of its marker by the bytes its payload starts with.
struct Signature {
    int marker;
    QByteArrayView bytes;
};

inline constexpr Signature kExif{JPEG_APP0 + 1, {"Exif\0\0", 6}};
inline constexpr Signature kXmp{JPEG_APP0 + 1, {"http://ns.adobe.com/xap/1.0/\0", 29}};
// IPTC inside Photoshop's resource block, which may go on in further segments.
inline constexpr Signature kPhotoshop{JPEG_APP0 + 13, {"Photoshop 3.0\0", 14}};

// Whether a saved segment is of the signature's kind.
bool holds(const jpeg_marker_struct& segment, const Signature& signature);
// A saved segment's payload after its signature, copied out of libjpeg's
// memory (which goes with the image's).
QByteArray payloadAfter(const jpeg_marker_struct& segment, const Signature& signature);
// A segment's payload to write: the signature, then the data.
QByteArray payloadOf(const Signature& signature, const QByteArray& data);

// libjpeg's errors come back by longjmp to the frame that set `jump`, with
// libjpeg's message code and its own text kept, and are raised as C++ errors
// once libjpeg's frames are gone: no C++ object with a destructor may live
// in a frame that libjpeg can leave. Nothing is printed.
struct Errors {
    jpeg_error_mgr manager; // first: libjpeg's pointer to it is one to the whole
    std::jmp_buf jump;
    int code = 0;
    char text[JMSG_LENGTH_MAX] = {};
};

// Sets up `errors` to be a compressor's or decompressor's err, before it is
// created. Warnings are ignored unless the caller hands emit_message a
// function of its own.
jpeg_error_mgr* useErrors(Errors& errors);
// libjpeg's error exit: keeps the code and text of the current message and
// jumps back. A message function may call it to make a warning an error.
[[noreturn]] void exitWithError(j_common_ptr cinfo);
// libjpeg's own text for a message code.
QString messageText(const Errors& errors, int code);

// "JPEG error #%d" (the window's text) with libjpeg's code; the detail,
// libjpeg's text, is what tessaly-stamp adds.
[[noreturn]] void raise(int code, const QString& detail);
[[noreturn]] void raise(const Errors& errors);

// A decompressor's source: a file read whole, which must outlive it.
void readFrom(jpeg_decompress_struct& cinfo, const QByteArray& file);
// Has the header read keep every segment that holds metadata: EXIF and XMP
// (APP1), the ICC profile (APP2), IPTC (APP13) and comments (COM).
void saveMetadataSegments(jpeg_decompress_struct& cinfo);

// A compressor's destination in memory, which the caller may drain between
// calls into libjpeg, so that a file made a band at a time never needs to be
// held whole.
class MemoryDestination {
public:
    MemoryDestination() = default;
    MemoryDestination(const MemoryDestination&) = delete;
    MemoryDestination& operator=(const MemoryDestination&) = delete;
    void attach(jpeg_compress_struct& cinfo);
    // The bytes libjpeg wrote since the last take, handed over.
    QByteArray take();

private:
    static void start(j_compress_ptr cinfo);
    static boolean spill(j_compress_ptr cinfo);
    static void end(j_compress_ptr cinfo);
    void keepOrFail(j_compress_ptr cinfo);
    void keepBuffered();

    jpeg_destination_mgr manager_{}; // first: libjpeg's pointer to it is one to the whole
    JOCTET buffer_[64 * 1024];
    QByteArray out_;
};

// The ICC profile that libjpeg puts together from a decompressor's saved
// APP2 segments (after its header is read). A damaged profile is a warning
// and leaves none.
class IccProfile {
public:
    IccProfile() = default;
    IccProfile(const IccProfile&) = delete;
    IccProfile& operator=(const IccProfile&) = delete;
    ~IccProfile();
    void read(jpeg_decompress_struct& cinfo);
    QByteArray bytes() const;

private:
    JOCTET* data_ = nullptr;
    unsigned int size_ = 0;
};

} // namespace tessaly::libjpeg
