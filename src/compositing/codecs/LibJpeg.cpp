/*
 * Connects libjpeg to the program's C++ code. Metadata segments are matched and built by their
 * signature bytes. Errors go through an Errors struct whose manager libjpeg holds, so the exit
 * handler can keep the code and text and longjmp back to the caller's setjmp, where raise turns
 * them into C++ exceptions. MemoryDestination collects compressed bytes in a fixed buffer and
 * moves them to a growing QByteArray when libjpeg fills it, at the end, or on take. IccProfile
 * owns the profile buffer that libjpeg allocates.
 */
#include "compositing/codecs/LibJpeg.h"

#include "platform/Error.h"

#include <cstdlib>
#include <cstring>
#include <jerror.h>
#include <utility>

namespace tessaly::libjpeg {

namespace {

void silence(j_common_ptr) {}

void ignoreMessage(j_common_ptr, int) {}

} // namespace

bool holds(const jpeg_marker_struct& segment, const Signature& signature) {
    const auto size = std::size_t(signature.bytes.size());
    // The length is checked before memcmp, so a segment shorter than the signature is never read
    // past its end.
    return segment.marker == signature.marker && segment.data_length >= size &&
           std::memcmp(segment.data, signature.bytes.data(), size) == 0;
}

QByteArray payloadAfter(const jpeg_marker_struct& segment, const Signature& signature) {
    const qsizetype skip = signature.bytes.size();
    // Precondition: holds(segment, signature) is true, so the length left after the signature is
    // not negative.
    return QByteArray(reinterpret_cast<const char*>(segment.data) + skip,
                      qsizetype(segment.data_length) - skip);
}

QByteArray payloadOf(const Signature& signature, const QByteArray& data) {
    return signature.bytes.toByteArray() + data;
}

jpeg_error_mgr* useErrors(Errors& errors) {
    jpeg_error_mgr* manager = jpeg_std_error(&errors.manager);
    manager->error_exit = exitWithError;
    manager->emit_message = ignoreMessage;
    manager->output_message = silence;
    return manager;
}

void exitWithError(j_common_ptr cinfo) {
    // The cast works because manager is the first member of Errors, so cinfo->err points at the
    // whole struct.
    auto* errors = reinterpret_cast<Errors*>(cinfo->err);
    errors->code = cinfo->err->msg_code;
    cinfo->err->format_message(cinfo, errors->text);
    // Never returns: the frame that set jump must still be live, and no destructors in the frames
    // skipped over will run.
    std::longjmp(errors->jump, 1);
}

QString messageText(const Errors& errors, int code) {
    return QString::fromLatin1(errors.manager.jpeg_message_table[code]);
}

void raise(int code, const QString& detail) {
    throw Error(format("JPEG error #%s", {QString::number(code)}), detail);
}

void raise(const Errors& errors) {
    raise(errors.code, QString::fromLatin1(errors.text));
}

void readFrom(jpeg_decompress_struct& cinfo, const QByteArray& file) {
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.constData()),
                 static_cast<unsigned long>(file.size()));
}

void saveMetadataSegments(jpeg_decompress_struct& cinfo) {
    // Covers APP1, APP2 and APP13; 0xFFFF keeps each segment up to the largest length a marker can
    // carry.
    for (int app : {1, 2, 13})
        jpeg_save_markers(&cinfo, JPEG_APP0 + app, 0xFFFF);
    jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
}

void MemoryDestination::attach(jpeg_compress_struct& cinfo) {
    manager_.init_destination = start;
    manager_.empty_output_buffer = spill;
    manager_.term_destination = end;
    manager_.next_output_byte = buffer_;
    manager_.free_in_buffer = sizeof buffer_;
    cinfo.dest = &manager_;
}

void MemoryDestination::start(j_compress_ptr cinfo) {
    auto* self = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    self->manager_.next_output_byte = self->buffer_;
    self->manager_.free_in_buffer = sizeof self->buffer_;
}

// libjpeg asks for the whole buffer to be taken, whatever free_in_buffer
// says; at the end, only what it used. No C++ error may leave through libjpeg.
boolean MemoryDestination::spill(j_compress_ptr cinfo) {
    auto* self = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    // Marks the whole buffer as used, so keepBuffered appends all 64 KiB whatever free_in_buffer
    // said.
    self->manager_.free_in_buffer = 0;
    self->keepOrFail(cinfo);
    return TRUE;
}

void MemoryDestination::end(j_compress_ptr cinfo) {
    reinterpret_cast<MemoryDestination*>(cinfo->dest)->keepOrFail(cinfo);
}

void MemoryDestination::keepOrFail(j_compress_ptr cinfo) {
    try {
        keepBuffered();
    } catch (...) {
        // Any C++ failure while appending is reported to libjpeg as out of memory and leaves by
        // longjmp, never as an exception.
        cinfo->err->msg_code = JERR_OUT_OF_MEMORY;
        exitWithError(reinterpret_cast<j_common_ptr>(cinfo));
    }
}

void MemoryDestination::keepBuffered() {
    // At the end, free_in_buffer is what libjpeg left unused, so only the written part is kept:
    // with 1000 bytes free, 65536 − 1000 = 64536 bytes are appended.
    const std::size_t used = sizeof buffer_ - manager_.free_in_buffer;
    out_.append(reinterpret_cast<const char*>(buffer_), qsizetype(used));
    manager_.next_output_byte = buffer_;
    manager_.free_in_buffer = sizeof buffer_;
}

QByteArray MemoryDestination::take() {
    keepBuffered();
    // Leaves out_ empty, so the next take returns only bytes written after this call.
    return std::exchange(out_, QByteArray());
}

IccProfile::~IccProfile() {
    // Uses free because jpeg_read_icc_profile allocates the profile with malloc.
    std::free(data_);
}

void IccProfile::read(jpeg_decompress_struct& cinfo) {
    jpeg_read_icc_profile(&cinfo, &data_, &size_);
}

QByteArray IccProfile::bytes() const {
    // A null data_ (no profile, or a damaged one) gives an empty array.
    return data_ ? QByteArray(reinterpret_cast<const char*>(data_), qsizetype(size_))
                 : QByteArray();
}

} // namespace tessaly::libjpeg
