#include "compositing/stamping/StampWhileDecoding.h"

#include "compositing/blend/Composition.h"
#include "compositing/blend/TiledBlend.h"
#include "compositing/decoding/BandSink.h"
#include "compositing/decoding/PictureLoader.h"
#include "compositing/stamping/BandRelay.h"

#include <optional>

namespace tessaly {

namespace {

// Takes the decoded bands and has the relay's thread blend each one and
// encode it into the file, while the decoder fills the next.
class BandStamper final : public BandSink {
public:
    BandStamper(const BandResult& result, const Bitmap24& watermark, int alpha, const Mark* mark,
                const PictureFacts& facts)
        : result_(result), watermark_(watermark), alpha_(alpha), mark_(mark), facts_(facts) {}

    bool begin(int width, int height) override {
        if (!mark_)
            requireWatermarkFits(QSize(width, height),
                                 QSize(watermark_.width(), watermark_.height()));
        ResultEncoding encoding{result_.format, result_.jpeg, {}, result_.pngLevel, result_.tiff};
        if (result_.metadata)
            encoding.metadata = result_.metadata(QSize(width, height), metadataNotes_);
        encoder_ = openBandEncoder(result_.output, width, height, encoding);
        if (!encoder_) {
            metadataNotes_.clear(); // the whole picture's road tells them again
            return false;
        }
        if (mark_)
            stamper_ = mark_->stamperFor(QSize(width, height), facts_);
        else
            prepared_.emplace(watermark_, width, alpha_);
        anyOrder_ = encoder_->takesBandsInAnyOrder();
        const auto work = [this](Bitmap24& band, int firstRow) {
            if (stamper_)
                stamper_->stampBand(band, firstRow);
            else
                blendTileBand(band, *prepared_, firstRow);
            encoder_->write(band, firstRow);
        };
        relay_.emplace(width, height, work, anyOrder_ ? 2 : 1);
        return true;
    }

    Bitmap24& band(int firstRow) override { return relay_->take(firstRow); }
    void bandDecoded() override { relay_->pass(); }
    // The stamps and the encoder stay on the relay's one thread.
    bool takesBandsInAnyOrder() const override { return anyOrder_; }
    Bitmap24& takeBand(int firstRow, int endRow) override { return relay_->take(firstRow, endRow); }
    void passBand(Bitmap24& band) override { relay_->pass(band); }
    // The relay stops first; the encoder then removes its temporary file.
    void decodingFailed() override {
        relay_.reset();
        encoder_.reset();
    }
    void decodedDamaged(const QString& note) override { damage_ = note; }
    const QString& damage() const { return damage_; }
    const QStringList& metadataNotes() const { return metadataNotes_; }

    void commit() {
        relay_->finish();
        encoder_->commit();
    }

private:
    const BandResult& result_;
    const Bitmap24& watermark_;
    int alpha_;
    const Mark* mark_;
    PictureFacts facts_;
    QStringList metadataNotes_;
    // All three outlive the relay, whose thread uses them.
    std::shared_ptr<const MarkStamper> stamper_;
    std::optional<PreparedWatermark> prepared_;
    std::unique_ptr<BandEncoder> encoder_;
    std::optional<BandRelay> relay_;
    bool anyOrder_ = false;
    QString damage_;
};

} // namespace

std::unique_ptr<Picture> stampWhileDecoding(const QString& input, const QByteArray& file,
                                            const BandResult& result, const Bitmap24& watermark,
                                            int alpha, const Mark* mark, DamagedPictures damaged,
                                            QStringList& notes) {
    BandStamper stamper(result, watermark, alpha, mark, {input, result.source});
    std::unique_ptr<Picture> picture = decodePicture(
        input, file,
        {&stamper, decodingFor(damaged), result.source, false, result.splitFromPixels});
    if (!picture) {
        // A damaged picture that fails raises here, and its file goes with the stamper.
        if (const QString warning = damageWarning(stamper.damage(), damaged); !warning.isEmpty())
            notes << warning;
        notes << stamper.metadataNotes();
        stamper.commit();
    }
    return picture;
}

} // namespace tessaly
