#pragma once

#include <cstdint>
#include <QString>

namespace tessaly {

// A header that claims far more pixels than the file's data could hold
// belongs to a damaged or hostile file, not to a large picture: the decoders
// refuse it with their own "not valid" error before the picture's memory is
// taken, keeping the program's size limit ("Picture is too large") for real
// pictures. This is the reason they give.
QString claimsMoreThanItsData(uint64_t width, uint64_t height, uint64_t dataBytes);

} // namespace tessaly
