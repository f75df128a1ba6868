#pragma once

// libheif as the program uses it for HEIC, HEIF and AVIF files, for reading
// and writing alike: the library set up once, contexts and images that free
// themselves, its errors raised as the program's, files read from memory and
// written to it, and the metadata items in which photos carry EXIF and XMP.

#include "compositing/metadata/PhotoMetadata.h"

#include <cstdint>
#include <libheif/heif.h>
#include <memory>
#include <QByteArray>
#include <QString>

namespace tessaly::libheif {

// A context for one file, with the library set up before its first use and
// its decoders allowed as many threads as the machine has cores.
class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    heif_context* get() const { return context_; }

private:
    heif_context* context_ = nullptr;
};

struct ReleaseHandle {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ReleaseImage {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct ReleaseEncoder {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
using Handle = std::unique_ptr<heif_image_handle, ReleaseHandle>;
using Image = std::unique_ptr<heif_image, ReleaseImage>;
using Encoder = std::unique_ptr<heif_encoder, ReleaseEncoder>;

// Raises libheif's error, when it is one, as "HEIF image is not valid: ..."
// with the library's own words; running out of memory says so instead.
void checkRead(const heif_error& error);
// The same for writing: "HEIF error: ...".
void checkWrite(const heif_error& error);

// Parses a file held in memory, which must outlive the context: its boxes,
// not its pixels.
void readFromMemory(Context& context, const QByteArray& file);

Handle primaryImage(const Context& context);

// What the image's items and colour box say: the EXIF block (from its TIFF
// header on: the item's offset to it is left behind), the XMP packet, IPTC
// data sets (an item of libheif's type "iptc"), the ICC profile. A colour
// description of the nclx kind is a few code points, not a profile, and is
// not carried: the result's encoder writes its own.
void readMetadata(const heif_image_handle* handle, PhotoMetadata& metadata);
// The XMP packet alone, for telling a result from an original.
QByteArray xmpPacket(const heif_image_handle* handle);

// Adds EXIF, XMP and IPTC items for the coded image; the ICC profile goes on
// the image before it is coded (setProfile).
void addMetadata(Context& context, const heif_image_handle* coded, const PhotoMetadata& metadata);
void setProfile(heif_image* image, const QByteArray& icc);

// The encoder that libheif prefers for the compression, set to use as many
// threads as the machine has cores where it takes a number; raises when this
// libheif has none ("HEIF error: no HEVC encoder ...").
Encoder encoderFor(Context& context, heif_compression_format compression);

// The whole file as libheif writes it.
QByteArray writeToMemory(const Context& context);

// Whether the bytes begin with a box of the ISO media file kind that
// libheif reads (an "ftyp" box of a HEIF or AVIF brand).
bool looksLikeHeif(const QByteArray& start);

} // namespace tessaly::libheif
