#include "compositing/encoding/BandEncoder.h"

#include "compositing/encoding/BmpBandWriter.h"
#include "compositing/encoding/PngWriter.h"
#include "compositing/encoding/TiffWriter.h"
#include "platform/FileReplacer.h"

#include <optional>

namespace tessaly {

namespace {

// A BMP's rows go straight to their places in the file.
class BmpBandEncoder final : public BandEncoder {
public:
    explicit BmpBandEncoder(std::unique_ptr<BmpBandWriter> writer) : writer_(std::move(writer)) {}
    void write(const Bitmap24& band, int firstRow) override { writer_->write(band, firstRow); }
    bool takesBandsInAnyOrder() const override { return true; }
    void commit() override { writer_->commit(); }

private:
    std::unique_ptr<BmpBandWriter> writer_;
};

// A JPEG or PNG file is made in memory a band at a time, and each band's
// bytes are written out at once.
class StreamedBandEncoder final : public BandEncoder {
public:
    StreamedBandEncoder(std::unique_ptr<FileReplacer> file,
                        std::unique_ptr<StreamEncoding> encoding)
        : file_(std::move(file)), encoding_(std::move(encoding)) {}
    void write(const Bitmap24& band, int) override {
        encoding_->encode(band);
        writeOut();
    }
    void commit() override {
        encoding_->finish();
        writeOut();
        file_->commit();
    }

private:
    void writeOut() {
        const QByteArray bytes = encoding_->take();
        file_->write(bytes.constData(), std::size_t(bytes.size()));
    }

    std::unique_ptr<FileReplacer> file_;
    std::unique_ptr<StreamEncoding> encoding_;
};

// libtiff writes the file itself, seeking back to patch its offsets.
class TiffBandEncoder final : public BandEncoder {
public:
    TiffBandEncoder(std::unique_ptr<FileReplacer> file, int width, int height,
                    const ResultEncoding& e)
        : file_(std::move(file)), encoding_(width, height, e.metadata, e.tiff, file_.get()) {}
    void write(const Bitmap24& band, int) override { encoding_.encode(band); }
    void commit() override {
        encoding_.finish();
        file_->commit();
    }

private:
    std::unique_ptr<FileReplacer> file_;
    TiffEncoding encoding_;
};

} // namespace

std::unique_ptr<BandEncoder> openBandEncoder(const QString& path, int width, int height,
                                             const ResultEncoding& encoding) {
    // A pipe must be opened once, by the writer that fills it.
    if (writtenInOrder(path))
        return nullptr;
    if (encoding.format == OutputFormat::Bmp) {
        auto writer = std::make_unique<BmpBandWriter>(path, width, height);
        if (writer->writesInPlace())
            return nullptr;
        return std::make_unique<BmpBandEncoder>(std::move(writer));
    }
    // The libraries of the phone and web formats take a whole picture.
    const OutputFormat format = encoding.format;
    if (format != OutputFormat::Jpeg && format != OutputFormat::Png && format != OutputFormat::Tiff)
        return nullptr;
    auto file = std::make_unique<FileReplacer>(path, 0);
    if (file->writesInPlace())
        return nullptr;
    if (format == OutputFormat::Jpeg)
        return std::make_unique<StreamedBandEncoder>(
            std::move(file), jpegEncoding(width, height, encoding.jpeg, encoding.metadata));
    if (format == OutputFormat::Png)
        return std::make_unique<StreamedBandEncoder>(
            std::move(file), pngEncoding(width, height, encoding.metadata, encoding.pngLevel));
    return std::make_unique<TiffBandEncoder>(std::move(file), width, height, encoding);
}

} // namespace tessaly
