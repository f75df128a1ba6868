/*
 * Opens the main window from the built program's path and checks its caption and the identity
 * globals it fills. It also checks each control's place, text, font and visibility, what screen
 * readers announce, the tab order, the menus and their icons, and the help and home page links.
 * Further tests cover how Exit ends the event loop and what happens when the program file carries
 * no version block. init makes a fresh recording platform and a shown window for every test, and
 * cleanup frees them again, window first.
 */
#include "app/PictureBox.h"
#include "app/TAppForm.h"
#include "app/TrackBar.h"
#include "platform/AppIdentity.h"
#include "platform/ClickLabel.h"
#include "platform/MakerHost.h"
#include "support/AccessibleNames.h"
#include "support/RecordingPlatform.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace tessaly;

class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        recorder = std::make_unique<test::RecordingPlatform>();
        // The maker host is set before the window is built, since Label3's text and the link
        // addresses are checked against it.
        setMakerHost(QStringLiteral("127.0.0.1:9"));
        // The program at TESSALY_EXE carries the version block that fills the caption and the
        // identity globals.
        form = std::make_unique<TAppForm>(QStringLiteral(TESSALY_EXE));
        form->show();
        // The geometry and visibility checks need the window really shown.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() {
        // The window is freed while the recorder still exists, the reverse of their creation.
        form.reset();
        recorder.reset();
    }

    void captionAndIdentity() {
        QCOMPARE(form->windowTitle(), QStringLiteral("QUARNEL - Tessaly"));
        QCOMPARE(AppProduct, QStringLiteral("Tessaly"));
        QCOMPARE(AppName, QStringLiteral("QUARNEL - Tessaly"));
        QCOMPARE(AppVersion, QStringLiteral("1.7"));
        QVERIFY(recorder->messages().isEmpty());
        // The client area is 580 by 390, the space the control rectangles below fill.
        QCOMPARE(form->centralWidget()->size(), QSize(580, 390));
        // The window offers no maximise button.
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("fontPixels");
        // The font defaults to 16 pixels; only rows that pass a fifth value differ.
        auto row = [](const char* n, QRect g, const char* t, bool v, int px = 16) {
            QTest::newRow(n) << QString::fromLatin1(n) << g << QString::fromUtf8(t) << v << px;
        };
        row("BitBtn1", {8, 8, 177, 25}, "Load Image", true);
        row("BitBtn2", {8, 39, 177, 25}, "Load Watermark", true);
        row("Label4", {84, 70, 101, 19}, "Transparency:", true);
        row("TrackBar1", {194, 69, 375, 45}, "", true, 11);
        row("Image1", {8, 120, 177, 177}, "", true, 11);
        row("Image2", {200, 120, 177, 177}, "", true, 11);
        row("Image3", {392, 120, 177, 177}, "", true, 11);
        // Save starts hidden until a result exists.
        row("BitBtn3", {392, 303, 177, 37}, "Save to File...", false);
        row("Panel1", {0, 345, 580, 45}, "", true, 11);
        // BitBtn5, BitBtn4 and Label3 sit inside Panel1, so their rectangles are in its
        // coordinates.
        row("BitBtn5", {3, 3, 180, 39}, "Send Feedback...", true);
        row("BitBtn4", {189, 3, 180, 39}, "About...", true);
        row("Label3", {372, 0, 208, 45}, "127.0.0.1:9", true, 19);
    }
    void controls() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(bool, visible);
        QFETCH(int, fontPixels);
        auto* w = form->findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(w->geometry(), geometry);
        QCOMPARE(w->isVisible(), visible);
        QCOMPARE(w->font().pixelSize(), fontPixels);
        // Text is compared only for push buttons and labels; the other rows give an empty text
        // that is never read.
        if (auto* b = qobject_cast<QPushButton*>(w))
            QCOMPARE(b->text(), text);
        if (auto* l = qobject_cast<QLabel*>(w))
            QCOMPARE(l->text(), text);
    }

    // A screen reader announces each control by what the user sees, never by
    // the name the code knows it by.
    void accessibleNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("announced");
        auto row = [](const char* n, const char* a) {
            QTest::newRow(n) << QString::fromLatin1(n) << QString::fromUtf8(a);
        };
        row("BitBtn1", "Load Image");
        row("BitBtn2", "Load Watermark");
        row("BitBtn3", "Save to File...");
        row("BitBtn4", "About...");
        row("BitBtn5", "Send Feedback...");
        row("Label1", "Base picture file");
        row("Label2", "Watermark file");
        row("Label4", "Transparency:");
        row("TrackBar1", "Watermark transparency");
        row("Image1", "Base picture");
        row("Image2", "Watermark");
        row("Image3", "Result");
        row("Label3", "127.0.0.1:9");
        row("File1", "File");
        row("Help1", "Help");
    }
    void accessibleNames() {
        QFETCH(QString, name);
        QFETCH(QString, announced);
        auto* w = form->findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(test::accessibleText(w), announced);
    }
    void noControlAnnouncedByItsObjectName() {
        QCOMPARE(test::announcedByObjectName(form.get()), QStringList());
        // The transparency caption is told as the track bar's label.
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form->TrackBar1);
        // Exactly one label relation, and it points at Label4.
        const auto labels = bar->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0].first->object(), form->Label4);
    }

    void initialState() {
        // Both path labels start with a placeholder rather than a path.
        QCOMPARE(form->Label1->text(), QStringLiteral("[None]"));
        QCOMPARE(form->Label2->text(), QStringLiteral("[None]"));
        QCOMPARE(form->Label1->geometry().topLeft(), QPoint(200, 13));
        QCOMPARE(form->Label2->geometry().topLeft(), QPoint(200, 44));
        QCOMPARE(form->Label1->height(), 19);
        // The label is exactly as wide as its text needs.
        QCOMPARE(form->Label1->width(), form->Label1->sizeHint().width());
        QVERIFY(form->Label1->toolTip().isEmpty());
        // The track bar starts halfway through its 0 to 250 range.
        QCOMPARE(form->TrackBar1->value(), 125);
        QCOMPARE(form->TrackBar1->minimum(), 0);
        QCOMPARE(form->TrackBar1->maximum(), 250);
        QCOMPARE(form->TrackBar1->singleStep(), 5);
        QCOMPARE(form->TrackBar1->pageStep(), 2);
        QCOMPARE(form->TrackBar1->tickInterval(), 10);
        QCOMPARE(form->TrackBar1->tickPosition(), QSlider::TicksBelow);
        for (PictureBox* box : {form->Image1, form->Image2, form->Image3})
            QVERIFY(!box->picture());
        // A one-second checker timer runs from the start.
        QVERIFY(form->TimerChecker->isActive());
        QCOMPARE(form->TimerChecker->interval(), 1000);
        QVERIFY(form->Label3->font().underline());
        QCOMPARE(form->Label3->cursor().shape(), Qt::PointingHandCursor);
    }

    void tabOrder() {
        const QList<QWidget*> expected = {form->BitBtn1, form->BitBtn2, form->TrackBar1,
                                          form->BitBtn5, form->BitBtn4};
        form->BitBtn1->setFocus();
        // Each Tab must land on the next control of the expected list, starting from BitBtn1.
        for (int i = 1; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected[i]); // hidden Save is skipped
        }
        // Once shown, Save takes its place right after the track bar.
        form->BitBtn3->show();
        form->TrackBar1->setFocus();
        QTest::keyClick(form->TrackBar1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->BitBtn3);
    }

    void menus() {
        // The File menu holds two load actions, a separator and Exit.
        const QList<QAction*> file = form->File1->actions();
        QCOMPARE(file.size(), 4);
        QCOMPARE(file[0]->text(), QStringLiteral("Load Image..."));
        QCOMPARE(file[1]->text(), QStringLiteral("Load Watermark..."));
        QVERIFY(file[2]->isSeparator());
        QCOMPARE(file[3]->text(), QStringLiteral("Exit"));
        const QList<QAction*> help = form->Help1->actions();
        QCOMPARE(help.size(), 6);
        QCOMPARE(help[0]->text(), QStringLiteral("Online Help"));
        QCOMPARE(help[0]->shortcut(), QKeySequence(Qt::Key_F1));
        QVERIFY(help[1]->isSeparator());
        QCOMPARE(help[2]->text(), QStringLiteral("Update Notifications"));
        // Update Notifications is ticked but cannot be changed, and it has no picture.
        QVERIFY(help[2]->isChecked());
        QVERIFY(!help[2]->isEnabled());
        QVERIFY(help[2]->icon().isNull());
        QVERIFY(help[3]->isSeparator());
        QCOMPARE(help[4]->text(), QStringLiteral("Send Feedback"));
        QCOMPARE(help[5]->text(), QStringLiteral("About"));
        // Pictures by their index in ImageList1.
        QCOMPARE(form->ImageList1.size(), 6);
        for (QAction* a : {form->LoadImage1, form->LoadWatermark1, form->Exit1, form->Help2,
                           form->SendFeedback1, form->About1})
            QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
        // Equal cache keys show that each action uses the very pixmap at that index of ImageList1.
        QCOMPARE(form->Exit1->icon().cacheKey(), form->ImageList1[0].cacheKey());
        QCOMPARE(form->Help2->icon().cacheKey(), form->ImageList1[5].cacheKey());
        QCOMPARE(form->LoadImage1->icon().cacheKey(), form->ImageList1[4].cacheKey());
    }

    void onlineHelpAndHomePage() {
        // F1 reaches Online Help through its shortcut, so it and the direct trigger open the same
        // address.
        QTest::keyClick(form.get(), Qt::Key_F1);
        form->Help2->trigger();
        QTest::mouseClick(form->Label3, Qt::LeftButton);
        QCOMPARE(recorder->openedUrls,
                 QStringList({QStringLiteral("http://127.0.0.1:9/help/tessaly/"),
                              QStringLiteral("http://127.0.0.1:9/help/tessaly/"),
                              QStringLiteral("http://127.0.0.1:9/")}));
    }

    void helpAddress_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "Tessaly" << "/help/tessaly/";
        QTest::newRow("blanks and capitals") << "My Big Tool" << "/help/my-big-tool/";
        // Only ASCII A to Z are lowered and blanks become hyphens, so Ä and É keep their case:
        // "ÄBC Été" gives "Äbc-Été".
        QTest::newRow("only A to Z lowered") << QString::fromUtf8("ÄBC Été") << QString::fromUtf8("/help/Äbc-Été/");
        // An empty product leaves an empty segment between the slashes.
        QTest::newRow("empty") << "" << "/help//";
    }
    void helpAddress() {
        QFETCH(QString, product);
        QFETCH(QString, path);
        QCOMPARE(TAppForm::helpAddress(product), QStringLiteral("http://127.0.0.1:9") + path);
    }

    void exitEndsTheLoop() {
        QEventLoop loop;
        // Exit is triggered from the loop once it runs, so there is a loop for it to end.
        QTimer::singleShot(0, form.get(), [this] { form->Exit1->trigger(); });
        // This five-second fallback ends the loop with 99, so a broken Exit fails the compare
        // instead of hanging the test.
        QTimer::singleShot(5000, &loop, [&loop] { loop.exit(99); });
        QCOMPARE(loop.exec(), 0);
    }

    void startWithoutVersionBlock() {
        recorder->clearMessages();
        // The globals are emptied first, so values left by init cannot pass the checks below.
        AppProduct = AppName = AppVersion = QString();
        // The test program itself serves as a file without a version block.
        const QString noBlock = QCoreApplication::applicationFilePath();
        TAppForm broken(noBlock);
        broken.show();
        QVERIFY(QTest::qWaitForWindowExposed(&broken));
        // Nothing is filled in: the caption and all three globals stay empty.
        QCOMPARE(broken.windowTitle(), QString());
        QVERIFY(AppProduct.isEmpty() && AppName.isEmpty() && AppVersion.isEmpty());
        const auto messages = recorder->messages();
        QCOMPARE(messages.size(), 1);
        // One error message reports the failure, and its title is still the product name.
        QVERIFY(messages[0].text.startsWith(QStringLiteral("System Error.  Code: 1813.\r\n")));
        QVERIFY(messages[0].text.endsWith(QLatin1Char('.')));
        QCOMPARE(messages[0].title, QStringLiteral("Tessaly"));
        QCOMPARE(messages[0].icon, MessageIcon::Error);
    }

private:
    std::unique_ptr<test::RecordingPlatform> recorder;
    std::unique_ptr<TAppForm> form;
};

TESSALY_QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
