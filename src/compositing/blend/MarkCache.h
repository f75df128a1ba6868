#pragma once

#include "compositing/blend/MarkLayout.h"
#include "compositing/blend/MarkStamper.h"

#include <functional>
#include <mutex>
#include <QImage>
#include <QSize>
#include <QString>
#include <utility>
#include <vector>

namespace tessaly {

// The marks prepared for the last few picture sizes (and texts, for a text
// mark), so that a batch of photos from one camera prepares its mark once.
// The jobs of a batch ask at once; each preparation is made outside the lock.
class MarkCache {
public:
    std::shared_ptr<const MarkStamper>
    get(QSize picture, const QString& text,
        const std::function<std::shared_ptr<const MarkStamper>()>& make) const {
        {
            std::lock_guard lock(mutex_);
            for (const Entry& e : entries_) {
                if (e.picture == picture && e.text == text)
                    return e.stamper;
            }
        }
        std::shared_ptr<const MarkStamper> made = make();
        std::lock_guard lock(mutex_);
        if (entries_.size() >= kKept)
            entries_.erase(entries_.begin());
        entries_.push_back({picture, text, made});
        return made;
    }

private:
    static constexpr std::size_t kKept = 4;
    struct Entry {
        QSize picture;
        QString text;
        std::shared_ptr<const MarkStamper> stamper;
    };
    mutable std::mutex mutex_;
    mutable std::vector<Entry> entries_;
};

// A mark whose pixels are drawn once per picture size (and text), then laid
// out by its geometry at its weight: the picture and text marks alike.
class LaidOutMark : public Mark {
protected:
    LaidOutMark(MarkGeometry geometry, int alpha) : geometry_(geometry), alpha_(alpha) {}

    // The stamper for the picture: `draw` gives the mark's pixels and may
    // change the geometry it is laid out with (a text drawn at its size).
    std::shared_ptr<const MarkStamper>
    laidOut(QSize picture, const QString& text,
            const std::function<QImage(MarkGeometry&)>& draw) const;

    const MarkGeometry geometry_;
    const int alpha_;

private:
    MarkCache cache_;
};

} // namespace tessaly
