#pragma once

namespace tessaly {

// How a WebP or JPEG XL result is compressed: a quality from 1 to 100, which
// each format reads its own way (WebpWriter.h, JxlWriter.h), or no loss at
// all.
struct QualitySettings {
    int quality = 92;
    bool lossless = false;
};

} // namespace tessaly
