#include "compositing/stamping/StampWhileDecoding.h"

#include "compositing/blend/Composition.h"
#include "compositing/blend/TiledBlend.h"
#include "compositing/decoding/BandSink.h"
#include "compositing/decoding/PictureLoader.h"
#include "compositing/encoding/BmpBandWriter.h"
#include "compositing/stamping/BandRelay.h"
#include "platform/FileReplacer.h"

#include <optional>

namespace tessaly {

namespace {

// Takes the decoded bands and has the relay's thread blend each one and write
// it to its place in the file, while the decoder fills the next.
class BandStamper final : public BandSink {
public:
    BandStamper(const QString& output, const Bitmap24& watermark, int alpha, const Mark* mark,
                const PictureFacts& facts)
        : output_(output), watermark_(watermark), alpha_(alpha), mark_(mark), facts_(facts) {}

    bool begin(int width, int height) override {
        if (!mark_)
            requireWatermarkFits(QSize(width, height),
                                 QSize(watermark_.width(), watermark_.height()));
        // A pipe takes the rows only in the file's order, bottom row first,
        // and must be opened once: the whole picture is written at the end.
        if (writtenInOrder(output_))
            return false;
        writer_.emplace(output_, width, height);
        if (writer_->writesInPlace()) {
            writer_.reset(); // nothing may touch the earlier file before the picture is whole
            return false;
        }
        if (mark_)
            stamper_ = mark_->stamperFor(QSize(width, height), facts_);
        else
            prepared_.emplace(watermark_, width, alpha_);
        relay_.emplace(width, height, [this](Bitmap24& band, int firstRow) {
            if (stamper_)
                stamper_->stampBand(band, firstRow);
            else
                blendTileBand(band, *prepared_, firstRow);
            writer_->write(band, firstRow);
        });
        return true;
    }

    Bitmap24& band(int firstRow) override { return relay_->take(firstRow); }
    void bandDecoded() override { relay_->pass(); }
    // The relay stops first; the writer then removes its temporary file.
    void decodingFailed() override {
        relay_.reset();
        writer_.reset();
    }
    void decodedDamaged(const QString& note) override { damage_ = note; }
    const QString& damage() const { return damage_; }

    void commit() {
        relay_->finish();
        writer_->commit();
    }

private:
    QString output_;
    const Bitmap24& watermark_;
    int alpha_;
    const Mark* mark_;
    PictureFacts facts_;
    // All three outlive the relay, whose thread uses them.
    std::shared_ptr<const MarkStamper> stamper_;
    std::optional<PreparedWatermark> prepared_;
    std::optional<BmpBandWriter> writer_;
    std::optional<BandRelay> relay_;
    QString damage_;
};

} // namespace

std::unique_ptr<Picture> stampBmpWhileDecoding(const QString& input, const QByteArray& file,
                                               const QString& output, const Bitmap24& watermark,
                                               int alpha, DamagedPictures damaged,
                                               QStringList& notes, const Mark* mark,
                                               PhotoMetadata* metadata) {
    BandStamper stamper(output, watermark, alpha, mark, {input, metadata});
    if (!mark || !mark->readsMetadata())
        metadata = nullptr;
    std::unique_ptr<Picture> picture =
        decodePicture(input, file, {&stamper, decodingFor(damaged), metadata});
    if (!picture) {
        // A damaged picture that fails raises here, and its file goes with the stamper.
        if (const QString warning = damageWarning(stamper.damage(), damaged); !warning.isEmpty())
            notes << warning;
        stamper.commit();
    }
    return picture;
}

} // namespace tessaly
