/*
 * Steps through metafile records from an offset and checks each record's size before giving the
 * visitor a reader limited to that record's parameters.
 */
#include "compositing/decoding/metafile/WmfRecords.h"

namespace tessaly::metafile {

void forEachWmfRecord(const RecordReader& file, std::size_t offset,
                      const std::function<bool(uint16_t, RecordReader&)>& visit) {
    RecordReader in = file;
    in.seek(offset);
    while (in.remaining() >= 6) {
        const std::size_t start = in.position();
        // The size counts 16-bit words, so 3 words is 6 bytes, which is just the record's header.
        const uint64_t size = uint64_t(in.u32()) * 2;
        const uint16_t function = in.u16();
        // remaining() is counted after the 6 header bytes were read, so the 6 is added back.
        if (size < 6 || size > in.remaining() + 6)
            throwInvalid();
        if (function == WmfEof)
            return;
        RecordReader params = file.sub(start + 6, std::size_t(size) - 6);
        if (!visit(function, params))
            return;
        in.seek(start + std::size_t(size));
    }
    throwInvalid(); // cut short: the end-of-file record is missing
}

} // namespace tessaly::metafile
