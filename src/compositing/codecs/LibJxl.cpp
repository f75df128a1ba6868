/*
 * Helpers shared by the JPEG XL decoder and writer. They turn failures into the program's Error
 * exceptions, recognise a file by its first bytes, build a thread runner sized to the machine, and
 * map a 1 to 100 quality to an encoder distance.
 */
#include "compositing/codecs/LibJxl.h"

#include "compositing/picture/Bitmap24.h"
#include "platform/Error.h"

namespace tessaly::libjxl {

void fail(const QString& reason) {
    throw Error(QStringLiteral("JPEG XL image is not valid: %1").arg(reason));
}

void failEncoding(JxlEncoderError error, int width, int height) {
    if (error == JXL_ENC_ERR_OOM)
        raiseNoPictureMemory(width, height);
    const QString reason = error == JXL_ENC_ERR_NOT_SUPPORTED
                               ? QStringLiteral("libjxl does not support what was asked")
                           : error == JXL_ENC_ERR_BAD_INPUT
                               ? QStringLiteral("libjxl refused the picture or its metadata")
                               : QStringLiteral("libjxl's encoding error %1").arg(int(error));
    throw Error(QStringLiteral("JPEG XL file cannot be written"), reason);
}

bool startsAsJxl(const QByteArray& bytes) {
    // A bare codestream starts with a two-byte mark, and a container starts with a twelve-byte
    // signature box. The explicit length 8 is needed because that literal holds zero bytes.
    return bytes.startsWith("\xFF\x0A") || bytes.startsWith(QByteArray("\0\0\0\x0CJXL ", 8));
}

JxlThreadParallelRunnerPtr threadPool() {
    return JxlThreadParallelRunnerMake(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
}

QByteArray exifBox(const QByteArray& block) {
    // The four zero bytes are the offset field: the TIFF header starts right after it.
    return QByteArray(4, '\0') + block;
}

float distanceForQuality(int quality) {
    const float q = float(quality);
    if (quality >= 30)
        return 0.1f + (100.0f - q) * 0.09f;
    return 53.0f / 3000.0f * q * q - 23.0f / 20.0f * q + 25.0f;
}

} // namespace tessaly::libjxl
