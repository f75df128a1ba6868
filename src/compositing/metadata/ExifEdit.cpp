/*
 * Rewrites an EXIF block for a result picture through libexif, and reads its resolution.
 * exifForResult loads the block and sets an existing orientation to 1. It then drops the thumbnail
 * and every entry that holds an embedded JPEG, states the new size and saves. A block with no
 * entries gives an empty result.
 */
#include "compositing/metadata/ExifEdit.h"

#include "compositing/codecs/LibExif.h"

#include <vector>

namespace tessaly {

namespace {

bool holdsJpeg(const ExifEntry* entry) {
    if (!entry->data)
        return false;
    // Matches the sequence anywhere in the entry's bytes, not only at its start.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(entry->data),
                                   qsizetype(entry->size))
        .contains("\xFF\xD8\xFF");
}

void dropEmbeddedPictures(LibexifData& exif) {
    for (ExifContent* content : exif.data()->ifd) {
        // Entries are collected first and removed after the loop, so removing them does not shift
        // entries under the running index.
        std::vector<ExifEntry*> pictures;
        for (unsigned i = 0; i < content->count; ++i) {
            if (holdsJpeg(content->entries[i]))
                pictures.push_back(content->entries[i]);
        }
        for (ExifEntry* entry : pictures)
            exif_content_remove_entry(content, entry);
    }
}

// A size tag set to the value as a LONG, which either size allows and
// which libtiff insists on.
void putSize(LibexifData& exif, ExifIfd ifd, ExifTag tag, int value) {
    exif.putLong(ifd, tag, ExifLong(value));
}

void setSize(LibexifData& exif, QSize size) {
    for (const auto& [tag, value] : {std::pair{EXIF_TAG_IMAGE_WIDTH, size.width()},
                                     std::pair{EXIF_TAG_IMAGE_LENGTH, size.height()}}) {
        // Width and length in the first directory are rewritten only where they already exist,
        // never added.
        if (exif.has(EXIF_IFD_0, tag))
            putSize(exif, EXIF_IFD_0, tag, value);
    }
    // Every EXIF directory of a compressed picture states its size.
    if (exif.data()->ifd[EXIF_IFD_EXIF]->count > 0) {
        // These are added even when absent, as soon as the EXIF directory holds any entry.
        putSize(exif, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, size.width());
        putSize(exif, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION, size.height());
    }
}

} // namespace

QByteArray exifForResult(const QByteArray& block, QSize size) {
    LibexifData exif(block);
    if (!exif.hasEntries())
        return {};
    // Only an existing tag is changed; 1 is the top-left orientation.
    if (exif.has(EXIF_IFD_0, EXIF_TAG_ORIENTATION))
        exif.putShort(EXIF_IFD_0, EXIF_TAG_ORIENTATION, 1);
    exif.dropThumbnail();
    dropEmbeddedPictures(exif);
    setSize(exif, size);
    return exif.save();
}

std::optional<Resolution> exifResolution(const QByteArray& block) {
    LibexifData exif(block);
    const double x = exif.rationalValue(EXIF_IFD_0, EXIF_TAG_X_RESOLUTION);
    const double y = exif.rationalValue(EXIF_IFD_0, EXIF_TAG_Y_RESOLUTION);
    // A zero or negative value on either axis gives no resolution at all.
    if (x <= 0 || y <= 0)
        return std::nullopt;
    // Inches when the unit is not given: the tag's default.
    const int code = exif.shortValue(EXIF_IFD_0, EXIF_TAG_RESOLUTION_UNIT).value_or(2);
    using Unit = Resolution::Unit;
    // For example, code 3 gives centimetres, code 1 gives none, and 2 or any other code gives
    // inches.
    return Resolution{code == 3 ? Unit::Centimetre : code == 1 ? Unit::None : Unit::Inch, x, y};
}

} // namespace tessaly
