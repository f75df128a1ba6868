#pragma once

#include <cstdint>

namespace tessaly {

class BandSink;
struct PhotoMetadata;

// What a decoder does with data that prove missing or corrupt part-way
// through a picture.
enum class DamagedData {
    // As the window has always read: damage that the decoder cannot read
    // past refuses the picture with the decoder's error; damage it reads
    // past (a JPEG's corrupt segment, a PNG's damaged ancillary chunk) is
    // noted on the picture.
    Refuse,
    // Everything that can be read is kept, the rest of the picture is filler,
    // and the picture notes the first problem. Data too damaged to give any
    // picture still raise the decoder's error.
    Salvage,
};

// How the loader asks a decoder to read a picture.
struct DecodeOptions {
    // When not null, offered the rows of a picture that decodes straight into
    // the blend's 24-bit form a band at a time; the decoder returns null when
    // it took them, and tells it of damage with BandSink::decodedDamaged.
    BandSink* sink = nullptr;
    DamagedData damaged = DamagedData::Refuse;
    // When not null, filled with what the file says about itself (EXIF, XMP,
    // IPTC, ICC profile, resolution) as the decoder reads it, so that no file
    // is read or parsed twice.
    PhotoMetadata* metadata = nullptr;
    bool headersOnly = false; // fill the metadata and stop: no pixels, the result is null
    // When not 0, the caller has a core to spare: a picture of at least this
    // many pixels whose sink takes bands in any order may be decoded by two
    // threads at once (a JPEG stored in one scan), the same rows as by one.
    uint64_t splitFromPixels = 0;
};

// Where a second decoding thread wins more than it costs to start.
inline constexpr uint64_t kSplitWorthPixels = 2'000'000;

} // namespace tessaly
