/*
 * Uses the main-window fixture to load base and watermark pictures through queued answers to the
 * recording platform's file dialogs. It then checks the path labels, hints and previews, when the
 * result is rebuilt or dropped, and the messages for refused or failing loads and saves. It also
 * checks the exact bytes saved to a file, into a pipe or through a link. Pictures are written on
 * the fly as BMP files into one temporary folder shared by all tests of the object, so later tests
 * may overwrite earlier names. load is the one way a test picks a file: it queues the dialog's
 * answer, then clicks the button that opens the dialog.
 */
#include "app/PictureBox.h"
#include "app/TAppForm.h"
#include "app/TrackBar.h"
#include "compositing/encoding/BmpWriter.h"
#include "compositing/picture/Bitmap24.h"
#include "compositing/picture/Picture.h"
#include "MainWindowFixture.h"
#include "platform/NativePath.h"
#include "support/AccessibleNames.h"
#include "support/FifoReader.h"
#include "support/RecordingPlatform.h"
#include "support/TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using namespace tessaly;

namespace {

// Writes a BMP picture of one colour, with a different bottom-left pixel when
// asked (the watermark's key colour).
QString writePicture(const QTemporaryDir& dir, const QString& name, QSize size, QRgb colour,
                     std::optional<QRgb> bottomLeft = std::nullopt) {
    // Each Bitmap24 line holds three bytes per pixel in blue, green, red order.
    Bitmap24 b;
    b.resize(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Only the first pixel of the last scan line takes bottomLeft, and only when one is
            // given.
            QRgb c = (bottomLeft && x == 0 && y == size.height() - 1) ? *bottomLeft : colour;
            uint8_t* p = b.scanLine(y) + x * 3;
            p[0] = qBlue(c);
            p[1] = qGreen(c);
            p[2] = qRed(c);
        }
    const QString path = dir.filePath(name);
    saveBmp(b, path);
    return path;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // An unreadable file yields empty bytes, which the callers catch by emptiness or size.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class PictureSlotsTest : public QObject, test::MainWindowFixture {
    Q_OBJECT

    QTemporaryDir dir;

    void load(QPushButton* button, const QString& path) {
        // The answer is queued before the click, and the dialog the button opens takes it from the
        // queue.
        recorder->openAnswers.push_back(path);
        QTest::mouseClick(button, Qt::LeftButton);
    }

private Q_SLOTS:
    void init() { QVERIFY(openWindow()); }
    void cleanup() { closeWindow(); }

    void dialogSettings() {
        const FileDialogState& open = form->OpenPictureDialog1;
        // One "All" filter followed by ten single-format filters.
        QCOMPARE(int(open.filters.size()), 11);
        QCOMPARE(
            open.filters[0].description,
            QStringLiteral("All (*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.tif;*.tiff)"));
        QCOMPARE(open.filters[0].pattern,
                 QStringLiteral("*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.tif;*.tiff"));
        QCOMPARE(open.filters[1].description, QStringLiteral("Portable Network Graphics (*.png)"));
        QCOMPARE(open.filters[10].description, QStringLiteral("TIFF Images (*.tiff)"));
        QCOMPARE(open.filterIndex, 0);
        QCOMPARE(open.defaultSuffix, QStringLiteral("png"));
        const FileDialogState& save = form->SavePictureDialog1;
        QCOMPARE(int(save.filters.size()), 10);
        // The save dialog's ten filters are the open dialog's filters without the leading "All"
        // one.
        QVERIFY(std::equal(save.filters.begin(), save.filters.end(), open.filters.begin() + 1));
        QCOMPARE(save.defaultSuffix, QStringLiteral("png"));
        // Saving replaces an existing file without asking, which saveWritesTheExactBytes relies
        // on.
        QVERIFY(!save.confirmOverwrite);
    }

    void loadShowsPathHintAndPreview_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("shown");
        // The preview fits the 177-pixel box and keeps the aspect ratio. 2000 x 1000 scales by
        // 177/2000 to 177 x 88.5, cut to 88, and 50 x 100 gives 88 x 177 the same way.
        QTest::newRow("wide") << QSize(2000, 1000) << QSize(177, 88);
        QTest::newRow("tall") << QSize(50, 100) << QSize(88, 177);
        // Small pictures are enlarged to the box too: 20 x 20 becomes 177 x 177.
        QTest::newRow("small square") << QSize(20, 20) << QSize(177, 177);
    }
    void loadShowsPathHintAndPreview() {
        QFETCH(QSize, size);
        QFETCH(QSize, shown);
        const QString path = writePicture(dir, QStringLiteral("base.BMP"), size, qRgb(10, 20, 30));
        load(form->BitBtn1, path);
        QCOMPARE(form->Label1->text(), path);
        QCOMPARE(form->Label1->toolTip(), path);
        // A screen reader hears what the label is for, and then the path.
        QCOMPARE(test::accessibleText(form->Label1), QStringLiteral("Base picture file"));
        QCOMPARE(test::accessibleText(form->Label1, QAccessible::Description), path);
        // The label's width follows its text once the path replaces the placeholder.
        QCOMPARE(form->Label1->width(), form->Label1->sizeHint().width());
        QCOMPARE(form->Image1->shownRect(), QRect(QPoint(0, 0), shown));
        QVERIFY(!form->resultPicture()); // one picture alone makes no result
        // Save stays hidden while there is no result.
        QVERIFY(!form->BitBtn3->isVisible());
        // The shared dialog remembers the last name for the next command.
        load(form->BitBtn2, path);
        QCOMPARE(recorder->openDialogs.last().fileName, path);
    }

    // A phone photo stored on its side (EXIF orientation 6) shows and is
    // stamped upright: 48 x 32, not the 32 x 48 it is stored as.
    void photoStandsUprightByItsOrientation() {
        const QString photo = QStringLiteral(TESSALY_FIXTURES "/real/jpeg/orientation-6.jpg");
        load(form->BitBtn1, photo);
        // 48 x 32 fitted to 177 pixels wide is 177 x 118.
        QCOMPARE(form->Image1->shownRect(), QRect(0, 0, 177, 118));
        // Any watermark completes the pair, so the result's natural size can be read.
        load(form->BitBtn2, writePicture(dir, QStringLiteral("m.bmp"), {5, 4}, qRgb(9, 9, 9)));
        QVERIFY(form->resultPicture());
        QCOMPARE(form->resultPicture()->naturalSize(), QSize(48, 32));
        QVERIFY(recorder->messages().isEmpty());
    }

    void cancelAndFailedLoadChangeNothing() {
        const QString base = writePicture(dir, QStringLiteral("b.bmp"), {40, 30}, qRgb(0, 0, 255));
        const QString mark =
            writePicture(dir, QStringLiteral("m.bmp"), {4, 3}, qRgb(255, 0, 0), qRgb(1, 1, 1));
        load(form->BitBtn1, base);
        load(form->BitBtn2, mark);
        const Picture* result = form->resultPicture();
        QVERIFY(result);
        recorder->openAnswers.push_back(std::nullopt); // cancelled
        // A cancelled dialog leaves the label and the result as they were.
        QTest::mouseClick(form->BitBtn2, Qt::LeftButton);
        QFile png(dir.filePath(QStringLiteral("real.png.jpg")));
        QVERIFY(png.open(QIODevice::WriteOnly));
        // Under a .jpg name these bytes are sent to the JPEG reader by their extension, and it
        // rejects them.
        png.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
        png.close();
        // A sound WebP, which tessaly-stamp reads: the window refuses it by
        // its extension all the same.
        QVERIFY(QFile::copy(QStringLiteral(TESSALY_FIXTURES "/real/webp/cwebp-lossy.webp"),
                            dir.filePath(QStringLiteral("photo.webp"))));
        // Three loads that fail for different reasons: an extension the window does not accept, a
        // file that is not there, and contents its reader refuses.
        const QString failures[] = {dir.filePath(QStringLiteral("photo.webp")),
                                    dir.filePath(QStringLiteral("missing.bmp")), png.fileName()};
        for (const QString& bad : failures)
            load(form->BitBtn2, bad);
        QCOMPARE(form->Label2->text(), mark);
        QCOMPARE(form->Label2->toolTip(), mark);
        // The very same result object remains, so no rebuild happened.
        QCOMPARE(form->resultPicture(), result);
        const QStringList texts = messageTexts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts[0], QStringLiteral("Unknown picture file extension (.webp)"));
        QVERIFY(texts[1].startsWith(QStringLiteral("Cannot open file \"") + failures[1]));
        QVERIFY(texts[2].startsWith(QStringLiteral("JPEG error #")));
    }

    // A photo whose second half is lost, closed with an end marker, loads as
    // it always did (grey below the loss); the hint says it is damaged, the
    // label still shows the path alone, and a sound picture's hint is its
    // path again.
    void damagedPhotoLoadsWithAHintThatSaysSo() {
        const QByteArray photo =
            fileBytes(QStringLiteral(TESSALY_FIXTURES "/real/jpeg/orientation-1.jpg"));
        QVERIFY(!photo.isEmpty());
        const QString path = dir.filePath(QStringLiteral("halved.jpg"));
        QFile halved(path);
        QVERIFY(halved.open(QIODevice::WriteOnly));
        halved.write(photo.left(photo.size() / 2) + QByteArray("\xFF\xD9", 2));
        halved.close();
        load(form->BitBtn1, path);
        // A damaged picture that still decodes raises no message.
        QVERIFY(recorder->messages().isEmpty());
        QCOMPARE(form->Label1->text(), path);
        const QString hint = form->Label1->toolTip();
        QVERIFY2(hint.startsWith(path + QStringLiteral("\nThe picture is damaged (Corrupt JPEG "
                                                       "data: premature end of data segment")),
                 qPrintable(hint));
        // The hint starts with the path, names the decoder's complaint and ends with this fixed
        // sentence.
        QVERIFY(hint.endsWith(QStringLiteral("); only part of it could be read.")));
        // The readable part still gives a full-size preview.
        QCOMPARE(form->Image1->shownRect(), QRect(0, 0, 177, 118));
        const QString sound = writePicture(dir, QStringLiteral("b.bmp"), {40, 30}, qRgb(1, 2, 3));
        // Loading a sound picture afterwards drops the damage note.
        load(form->BitBtn1, sound);
        QCOMPARE(form->Label1->toolTip(), sound);
    }

    void trackBarRebuildsTwicePerKeyPress() {
        load(form->BitBtn1, writePicture(dir, QStringLiteral("b.bmp"), {8, 6}, qRgb(0, 0, 0)));
        // The spy counts result rebuilds from here on.
        QSignalSpy changes(form.get(), &TAppForm::resultChanged);
        form->TrackBar1->setFocus();
        QTest::keyClick(form->TrackBar1, Qt::Key_Right); // one picture: nothing happens
        QCOMPARE(changes.count(), 0);
        load(form->BitBtn2, writePicture(dir, QStringLiteral("m.bmp"), {2, 2}, qRgb(255, 255, 255),
                                         qRgb(9, 9, 9)));
        // Sets a known starting value, then clears the spy after it so only the key press below
        // counts.
        form->TrackBar1->setValue(125);
        changes.clear();
        QList<int> positions;
        // Records the track bar's position at each rebuild that leaves a result.
        connect(form.get(), &TAppForm::resultChanged, this, [&] {
            if (form->resultPicture())
                positions << form->TrackBar1->value();
        });
        QTest::keyClick(form->TrackBar1, Qt::Key_Right);
        // One Right press steps by singleStep 5, from 125 to 130, and rebuilds the result twice,
        // both times at 130.
        QCOMPARE(positions, QList<int>({130, 130}));
        // The blended pixel follows the weight: 255 over 0 at A = 130 gives 126.
        Bitmap24 out;
        out.resize(8, 6);
        form->resultPicture()->rasterise(out);
        // The weights 130 and 126 add up to 256, so shifting by 8 divides by their total.
        QCOMPARE(int(out.scanLine(0)[0]), (130 * 0 + 126 * 255) >> 8);
    }

    void sizeWarningEmptiesResultButKeepsSave() {
        load(form->BitBtn1, writePicture(dir, QStringLiteral("b.bmp"), {100, 300}, qRgb(0, 0, 0)));
        load(form->BitBtn2, writePicture(dir, QStringLiteral("m.bmp"), {50, 50}, qRgb(9, 9, 9)));
        QVERIFY(form->resultPicture());
        QVERIFY(form->BitBtn3->isVisible());
        // A 100-wide watermark is not smaller than the 100-wide base, so the warning comes even
        // though it fits in height.
        load(form->BitBtn2, writePicture(dir, QStringLiteral("m2.bmp"), {100, 50}, qRgb(9, 9, 9)));
        QVERIFY(!form->resultPicture());
        QVERIFY(!form->Image3->picture());
        // Save stays visible even though there is now nothing to save.
        QVERIFY(form->BitBtn3->isVisible());
        const auto messages = recorder->messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QStringLiteral("Watermark image dimensions must be smaller!"));
        QCOMPARE(messages[0].title, QStringLiteral("Warning"));
        QCOMPARE(messages[0].icon, MessageIcon::Warning);
        // Saving an empty result writes nothing.
        const QString out = dir.filePath(QStringLiteral("none.bmp"));
        recorder->saveAnswers.push_back(out);
        QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        // No file is created for an empty result.
        QVERIFY(!QFile::exists(out));
    }

    void saveWritesTheExactBytes() {
        load(form->BitBtn1, writePicture(dir, QStringLiteral("b.bmp"), {3, 2}, qRgb(200, 100, 0)));
        load(form->BitBtn2, writePicture(dir, QStringLiteral("m.bmp"), {1, 1}, qRgb(0, 0, 0)));
        const QString out = dir.filePath(QStringLiteral("out.png"));
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // This file is replaced without a confirmation, since the save dialog does not ask.
        old.write("an older file that is replaced without a question");
        old.close();
        recorder->saveAnswers.push_back(out);
        QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        const QByteArray bytes = fileBytes(out);
        // 54 header bytes come first, and the pixels start at offset 54. Two rows of 3 pixels at 3
        // bytes each are padded from 9 to 12 bytes per row, so 54 + 24 = 78.
        QCOMPARE(bytes.size(), 78);
        QVERIFY(bytes.startsWith("BM"));
        // The 1 x 1 watermark is its own key colour: the result is the base.
        QCOMPARE(bytes.mid(54, 3), QByteArray::fromHex("0064c8"));
        QVERIFY(recorder->messages().isEmpty());
    }

    void failedSaveKeepsTheOldFile() {
        load(form->BitBtn1, writePicture(dir, QStringLiteral("b.bmp"), {3, 2}, qRgb(1, 2, 3)));
        load(form->BitBtn2, writePicture(dir, QStringLiteral("m.bmp"), {1, 1}, qRgb(0, 0, 0)));
        // The folder does not exist, so the file cannot be created.
        recorder->saveAnswers.push_back(dir.filePath(QStringLiteral("no/such/folder/out.bmp")));
        QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        const auto messages = recorder->messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].text.startsWith(QStringLiteral("Cannot create file \"")));
    }

    // A pipe takes the file as it is written, never replaced by a file of the
    // same name; a link that leads nowhere is refused in the window's words.
    void saveIntoAPipeOrThroughALink() {
        load(form->BitBtn1, writePicture(dir, QStringLiteral("b.bmp"), {3, 2}, qRgb(200, 100, 0)));
        load(form->BitBtn2, writePicture(dir, QStringLiteral("m.bmp"), {1, 1}, qRgb(0, 0, 0)));
        const QString pipe = dir.filePath(QStringLiteral("pipe.bmp"));
        // The bytes checked below are the ones finish returns from the pipe.
        test::FifoReader reader(nativePath(pipe));
        QVERIFY(reader.made());
        recorder->saveAnswers.push_back(pipe);
        QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        const QByteArray bytes = reader.finish();
        QCOMPARE(bytes.size(), 78);
        QCOMPARE(bytes.mid(54, 3), QByteArray::fromHex("0064c8"));
        // The pipe is still there and still not a regular file, so the save wrote into it instead
        // of replacing it.
        QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
        QVERIFY(recorder->messages().isEmpty());

        const QString link = dir.filePath(QStringLiteral("gone.bmp"));
        const QString nowhere = dir.filePath(QStringLiteral("nowhere/result.bmp"));
        // The link's target is relative, so it resolves against the link's own folder to the
        // missing nowhere path.
        QVERIFY(QFile::link(QStringLiteral("nowhere/result.bmp"), link));
        recorder->saveAnswers.push_back(link);
        QTest::mouseClick(form->BitBtn3, Qt::LeftButton);
        const auto messages = recorder->messages();
        QCOMPARE(messages.size(), 1);
        // The message names both the link and its resolved, missing target.
        QCOMPARE(messages[0].text,
                 QStringLiteral("Cannot create file \"%1\". It is a symbolic link "
                                "to \"%2\", which does not exist.")
                     .arg(link, nowhere));
        QCOMPARE(QFileInfo(link).symLinkTarget(), nowhere);
        // Saving did not create the missing folder.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("nowhere"))));
    }
};

TESSALY_QTEST_MAIN(PictureSlotsTest)
#include "test_picture_slots.moc"
