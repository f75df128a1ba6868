/*
 * Wraps libheif for the HEIF codecs: Context allocates a libheif context after a one-time
 * heif_init, checkRead and checkWrite turn heif_error results into the program's Error, and free
 * functions read a file from memory, take its primary image and metadata, attach metadata and a
 * colour profile for writing, pick an encoder and serialise the context into a QByteArray through
 * a writer callback. Of the metadata items, only the first EXIF and IPTC blocks and the first mime
 * item typed as XMP are read.
 */
#include "compositing/codecs/LibHeif.h"

#include "compositing/metadata/OffsetExif.h"
#include "platform/Error.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace tessaly::libheif {

namespace {

// The content type of mime items holding XMP; xmpPacket compares against it exactly.
constexpr char kXmpContentType[] = "application/rdf+xml";

void initialiseOnce() {
    // libheif registers its codecs here; it is never torn down, as other
    // threads may still be decoding when the program ends.
    static const bool initialised = [] {
        // A function-local static is initialised only once even when threads race, so every
        // Context shares a single heif_init.
        heif_init(nullptr);
        return true;
    }();
    (void)initialised;
}

QString wordsOf(const heif_error& error) {
    return QString::fromUtf8(error.message ? error.message : "unknown error");
}

std::vector<heif_item_id> metadataIds(const heif_image_handle* handle, const char* type) {
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, type);
    // A negative count from libheif becomes an empty list, and no IDs are fetched.
    std::vector<heif_item_id> ids(std::size_t(std::max(count, 0)));
    if (!ids.empty())
        heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids.data(), count);
    return ids;
}

QByteArray metadataItem(const heif_image_handle* handle, heif_item_id id) {
    // Sized from libheif's report and left unfilled; a failed read throws through checkRead before
    // the bytes are returned.
    QByteArray bytes(qsizetype(heif_image_handle_get_metadata_size(handle, id)), Qt::Uninitialized);
    checkRead(heif_image_handle_get_metadata(handle, id, bytes.data()));
    return bytes;
}

QByteArray rawProfile(const heif_image_handle* handle) {
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    // Only these two types carry a profile as raw bytes; any other gives an empty array.
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return {};
    QByteArray icc(qsizetype(heif_image_handle_get_raw_color_profile_size(handle)),
                   Qt::Uninitialized);
    checkRead(heif_image_handle_get_raw_color_profile(handle, icc.data()));
    return icc;
}

int cores() {
    // hardware_concurrency returns 0 when it cannot tell; at least one thread is used then.
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// libheif's writer callback: appends each chunk to the QByteArray passed as user data, and turns a
// failed allocation into libheif's memory error so no exception crosses the C library.
heif_error appendTo(heif_context*, const void* data, size_t size, void* output) {
    try {
        static_cast<QByteArray*>(output)->append(static_cast<const char*>(data), qsizetype(size));
    } catch (const std::bad_alloc&) {
        return {heif_error_Memory_allocation_error, heif_suberror_Unspecified, "out of memory"};
    }
    return {heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

} // namespace

Context::Context() {
    initialiseOnce();
    context_ = heif_context_alloc();
    if (!context_)
        throw Error(QStringLiteral("Not enough memory to read a HEIF image"));
    heif_context_set_max_decoding_threads(context_, cores());
}

Context::~Context() {
    heif_context_free(context_);
}

void checkRead(const heif_error& error) {
    if (error.code == heif_error_Ok)
        return;
    // Running out of memory is reported apart from an invalid file, since the file itself may be
    // fine.
    if (error.code == heif_error_Memory_allocation_error)
        throw Error(QStringLiteral("Not enough memory to read a HEIF image"));
    throw Error(QStringLiteral("HEIF image is not valid: %1").arg(wordsOf(error)));
}

void checkWrite(const heif_error& error) {
    if (error.code != heif_error_Ok)
        throw Error(QStringLiteral("HEIF error: %1").arg(wordsOf(error)));
}

void readFromMemory(Context& context, const QByteArray& file) {
    checkRead(heif_context_read_from_memory_without_copy(context.get(), file.constData(),
                                                         std::size_t(file.size()), nullptr));
}

Handle primaryImage(const Context& context) {
    heif_image_handle* handle = nullptr;
    checkRead(heif_context_get_primary_image_handle(context.get(), &handle));
    return Handle(handle);
}

void readMetadata(const heif_image_handle* handle, PhotoMetadata& metadata) {
    for (heif_item_id id : metadataIds(handle, "Exif")) {
        metadata.exif = exifAfterOffset(metadataItem(handle, id));
        break; // the first block is the photo's, as in a JPEG
    }
    for (heif_item_id id : metadataIds(handle, "iptc")) {
        metadata.iptc = metadataItem(handle, id);
        break;
    }
    metadata.xmp = xmpPacket(handle);
    metadata.icc = rawProfile(handle);
}

QByteArray xmpPacket(const heif_image_handle* handle) {
    for (heif_item_id id : metadataIds(handle, "mime")) {
        const char* type = heif_image_handle_get_metadata_content_type(handle, id);
        if (type && std::strcmp(type, kXmpContentType) == 0)
            return metadataItem(handle, id);
    }
    return {};
}

void addMetadata(Context& context, const heif_image_handle* coded, const PhotoMetadata& metadata) {
    // libheif puts the offset to the TIFF header before the block itself.
    if (!metadata.exif.isEmpty())
        checkWrite(heif_context_add_exif_metadata(context.get(), coded, metadata.exif.constData(),
                                                  int(metadata.exif.size())));
    // HEIF has no box of its own for IPTC data; libheif's item type for it
    // keeps the data sets for readers that look there.
    if (!metadata.iptc.isEmpty())
        checkWrite(heif_context_add_generic_metadata(context.get(), coded,
                                                     metadata.iptc.constData(),
                                                     int(metadata.iptc.size()), "iptc", nullptr));
    if (!metadata.xmp.isEmpty())
        checkWrite(heif_context_add_XMP_metadata(context.get(), coded, metadata.xmp.constData(),
                                                 int(metadata.xmp.size())));
}

void setProfile(heif_image* image, const QByteArray& icc) {
    if (!icc.isEmpty())
        checkWrite(heif_image_set_raw_color_profile(image, "prof", icc.constData(),
                                                    std::size_t(icc.size())));
}

Encoder encoderFor(Context& context, heif_compression_format compression) {
    // Any compression other than AV1 is named HEVC in the message.
    const char* name = compression == heif_compression_AV1 ? "AV1" : "HEVC";
    // Checked first so that a missing encoder is named in the error instead of libheif's own
    // words.
    if (!heif_have_encoder_for_format(compression))
        throw Error(QStringLiteral("HEIF error: no %1 encoder is installed with libheif")
                        .arg(QLatin1String(name)));
    heif_encoder* encoder = nullptr;
    checkWrite(heif_context_get_encoder_for_format(context.get(), compression, &encoder));
    // Wrapped at once, so the encoder is released with the returned Encoder; the parameter's
    // result below is not checked.
    Encoder owned(encoder);
    // Only some encoders know the parameter (x265 sizes its own pool).
    heif_encoder_set_parameter_integer(encoder, "threads", std::min(16, cores()));
    return owned;
}

QByteArray writeToMemory(const Context& context) {
    QByteArray output;
    // Version 1 of libheif's writer struct; appendTo fills output through the user-data pointer
    // handed to heif_context_write.
    heif_writer writer{1, appendTo};
    checkWrite(heif_context_write(context.get(), &writer, &output));
    return output;
}

bool looksLikeHeif(const QByteArray& start) {
    // Twelve bytes cover the first box's size, its type and its major brand; the "ftyp" test at
    // bytes 4 to 7 rejects other files before libheif's brand check.
    return start.size() >= 12 && start.mid(4, 4) == "ftyp" &&
           heif_check_filetype(reinterpret_cast<const uint8_t*>(start.constData()),
                               int(start.size())) != heif_filetype_no;
}

} // namespace tessaly::libheif
