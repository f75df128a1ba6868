#pragma once

#include "compositing/metadata/PhotoMetadata.h"

#include <optional>
#include <QByteArray>

namespace tessaly {

// What PNG files hold besides their pixels, read and written in the same
// terms: EXIF in eXIf, the ICC profile in iCCP, XMP in an iTXt chunk
// "XML:com.adobe.xmp", the resolution in pHYs; and the older "Raw profile
// type NAME" tEXt and zTXt chunks (ImageMagick's convention) that hold any of
// the first four.

// The chunk types, as a file spells them.
inline constexpr char kPngImageData[] = "IDAT";
inline constexpr char kPngImageEnd[] = "IEND";
inline constexpr char kPngExif[] = "eXIf";
inline constexpr char kPngProfile[] = "iCCP";
inline constexpr char kPngInternationalText[] = "iTXt";
inline constexpr char kPngText[] = "tEXt";
inline constexpr char kPngCompressedText[] = "zTXt";
inline constexpr char kPngPhysicalSize[] = "pHYs";

// The keywords of the text chunks, and the name given to a profile.
inline constexpr char kPngXmpKeyword[] = "XML:com.adobe.xmp";
inline constexpr char kPngRawProfileKeyword[] = "Raw profile type "; // and the profile's name
inline constexpr char kPngProfileName[] = "ICC profile";
inline constexpr char kPngCommentKeyword[] = "Comment";

// The metadata of a file's chunks, taken one at a time in the file's order;
// the standard chunks and the raw profiles are kept apart so that a standard
// one wins whatever the order.
class PngMetadataChunks {
public:
    // `out`, when not null, holds after each chunk what the chunks so far
    // say, so that a file that fails further on keeps what came before.
    explicit PngMetadataChunks(PhotoMetadata* out = nullptr) : out_(out) {}

    // One chunk's type (its four letters) and data; chunks of other types
    // and damaged ones change nothing.
    void take(const char* type, const QByteArray& data);
    // Where libpng cannot read past damage that is salvaged: the chunks of
    // the whole file, as far as their lengths lead, in place of those taken
    // so far, so that those after the damage are not lost.
    void takeEveryChunk(const QByteArray& file);
    PhotoMetadata metadata() const;

private:
    PhotoMetadata standard_, raw_;
    PhotoMetadata* out_;
};

// The XMP packet of an iTXt chunk's data when its keyword is the XMP one: the
// text, inflated when compressed (up to maxInflated bytes; empty when that
// fails). Nothing for another keyword, a damaged chunk or a compression method
// other than zlib's.
std::optional<QByteArray> xmpOfInternationalText(const QByteArray& data, qsizetype maxInflated);

} // namespace tessaly
