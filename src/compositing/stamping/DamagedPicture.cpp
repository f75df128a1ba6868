/*
 * Turns a picture's damage note into a user warning, or into an error when damaged pictures must
 * fail.
 */
#include "compositing/stamping/DamagedPicture.h"

#include "platform/Error.h"

namespace tessaly {

QString damageWarning(const QString& damage, DamagedPictures damaged) {
    if (damage.isEmpty())
        return {};
    // Fail raises before anything is stamped.
    if (damaged == DamagedPictures::Fail)
        throw Error(QStringLiteral("damaged: %1; not stamped (--damaged stamp stamps what can "
                                   "be read)")
                        .arg(damage));
    return QStringLiteral("damaged: %1; stamped what could be read").arg(damage);
}

} // namespace tessaly
