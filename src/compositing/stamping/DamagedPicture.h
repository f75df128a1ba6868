#pragma once

#include "compositing/decoding/DecodeOptions.h"

#include <QString>

namespace tessaly {

// What tessaly-stamp does with a picture whose data are damaged (--damaged):
// fail it, or stamp what can be read of it and say so.
enum class DamagedPictures { Fail, Stamp };

// How the decoders read for that choice: a picture that fails is read as the
// window reads it, and refused at the first damage it cannot read past.
inline DamagedData decodingFor(DamagedPictures damaged) {
    return damaged == DamagedPictures::Stamp ? DamagedData::Salvage : DamagedData::Refuse;
}

// The warning for the user about a picture's damage note (empty for a sound
// picture). Raises it as the picture's error when damaged pictures fail.
QString damageWarning(const QString& damage, DamagedPictures damaged);

} // namespace tessaly
