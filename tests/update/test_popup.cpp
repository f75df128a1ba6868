/*
 * Tests the update popup TNewVer against a recording platform and a shown main window. It checks
 * layout and position on a 1920x1080 screen, what a screen reader announces, the close countdown,
 * closing by button or link, the link's hover colour and which controls drag the window. Every
 * test builds the popup through makePopup, and init first sets the global product, version,
 * address and countdown values the popup reads. Tests that close the popup wait on a QPointer
 * until the popup has deleted itself, and they read the hide-time shrink count through HideWatch.
 */
#include "platform/AppIdentity.h"
#include "platform/ClickLabel.h"
#include "platform/MakerHost.h"
#include "support/AccessibleNames.h"
#include "support/RecordingPlatform.h"
#include "support/TestMain.h"
#include "update/TNewVer.h"
#include "update/UpdateState.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace tessaly;

namespace {

// Reads the popup's count of shrink animations each time it is hidden, the
// last thing it does before it goes.
class HideWatch : public QObject {
public:
    // Stays -1 until a Hide event arrives; tests then expect 1 after the countdown path and 0
    // after the button or link path.
    int shrinks = -1;

    // Returning false lets the Hide event still reach the popup. The cast holds only because the
    // filter is installed on TNewVer objects alone.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            shrinks = static_cast<TNewVer*>(watched)->shrinkAnimations();
        return false;
    }
};

} // namespace

class PopupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::RecordingPlatform> recorder;
    // Parent of each popup, so resetting it in cleanup also deletes any popup a test left open.
    std::unique_ptr<QWidget> mainWindow;

    // A QPointer lets tests check isNull after the popup frees itself, and the trailing deletes do
    // nothing once it has gone null.
    QPointer<TNewVer> makePopup() {
        auto* popup = new TNewVer(mainWindow.get());
        popup->TimerStartTimer(); // grow in and show, as the first tick does
        return popup;
    }

private Q_SLOTS:
    void init() {
        recorder = std::make_unique<test::RecordingPlatform>();
        // The fixed size makes the expected position exact: 1920 less the popup's 320 width less 5
        // gives the x of 1595 that layoutAndPosition checks.
        recorder->screenSize = QSize(1920, 1080);
        setMakerHost(QStringLiteral("maker.test"));
        AppProduct = QStringLiteral("Tessaly");
        LatestVersion = QStringLiteral("1.8");
        DownloadURL = QStringLiteral("https://maker.test/download/");
        // Eleven ticks: countdownShrinksAndCloses expects the popup still visible after ten and
        // closing on the eleventh.
        CloseCountdown = 11;
        mainWindow = std::make_unique<QWidget>();
        mainWindow->show();
    }
    void cleanup() {
        mainWindow.reset();
        recorder.reset();
    }

    // Checked right after makePopup, so the start timer must already be stopped after its single
    // manual tick.
    void layoutAndPosition() {
        QPointer<TNewVer> popup = makePopup();
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->pos(), QPoint(1595, 5));
        QCOMPARE(popup->size(), QSize(320, 68));
        QVERIFY(popup->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(popup->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(popup->Label1->text(), QStringLiteral("UPDATE AVAILABLE"));
        QCOMPARE(popup->Label2->text(), QStringLiteral("Click to download Tessaly 1.8"));
        // PlainText means the product and version from the globals are shown as given and never
        // parsed as markup.
        QCOMPARE(popup->Label2->textFormat(), Qt::PlainText);
        QCOMPARE(popup->Image1->geometry(), QRect(4, 4, 60, 60));
        QCOMPARE(popup->Label2->size(), QSize(230, 44));
        QCOMPARE(popup->Button1->size(), QSize(22, 22));
        QCOMPARE(popup->growAnimations(), 1);
        QVERIFY(!popup->TimerStart->isActive());
        QCOMPARE(popup->TimerClose->interval(), 1000);
        QCOMPARE(popup->TimerLink->interval(), 100);
        delete popup;
    }

    // A screen reader announces each control by what the user sees, never by
    // the name the code knows it by.
    void accessibleNames_data() {
        // Each row pairs a child's objectName with the text the user sees on it, which is what it
        // must be announced as.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("announced");
        auto row = [](const char* n, const char* a) {
            QTest::newRow(n) << QString::fromLatin1(n) << QString::fromUtf8(a);
        };
        row("Label1", "UPDATE AVAILABLE");
        row("Label2", "Click to download Tessaly 1.8");
        row("Button1", "Close");
        row("Image1", "Program icon");
    }
    void accessibleNames() {
        QFETCH(QString, name);
        QFETCH(QString, announced);
        QPointer<TNewVer> popup = makePopup();
        auto* w = popup->findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(test::accessibleText(w), announced);
        delete popup;
    }
    // The helper also checks the popup itself, so an empty list means neither the popup nor any
    // child falls back to its objectName.
    void noControlAnnouncedByItsObjectName() {
        QPointer<TNewVer> popup = makePopup();
        QCOMPARE(test::announcedByObjectName(popup), QStringList());
        delete popup;
    }

    void countdownShrinksAndCloses() {
        QPointer<TNewVer> popup = makePopup();
        HideWatch watch;
        popup->installEventFilter(&watch);
        // Drives the close timer by hand; each of the first ten ticks must leave the popup on
        // screen.
        for (int tick = 1; tick <= 10; ++tick) {
            popup->TimerCloseTimer();
            QVERIFY2(popup->isVisible(), qPrintable(QString::number(tick)));
        }
        popup->TimerCloseTimer();
        QTRY_VERIFY(popup.isNull()); // closing frees the window
        // Exactly one shrink animation was started by the time the popup hid.
        QCOMPARE(watch.shrinks, 1);
    }

    // The url column feeds DownloadURL, and the opened column holds what the recorder should have
    // opened; an empty value means nothing is opened.
    void closeButtonAndLinkSkipTheShrink_data() {
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened");
        QTest::newRow("close button") << false << "https://maker.test/d/" << "";
        QTest::newRow("link") << true << "https://maker.test/d/" << "https://maker.test/d/";
        QTest::newRow("plain http link") << true << "http://maker.test/d/" << "http://maker.test/d/";
        // An empty address or one that is not http or https falls back to the maker's home page
        // over plain http.
        QTest::newRow("empty address") << true << "" << "http://maker.test/";
        QTest::newRow("not a web address") << true << "file:///etc/passwd" << "http://maker.test/";
    }
    void closeButtonAndLinkSkipTheShrink() {
        QFETCH(bool, link);
        QFETCH(QString, url);
        QFETCH(QString, opened);
        DownloadURL = url;
        QPointer<TNewVer> popup = makePopup();
        HideWatch watch;
        popup->installEventFilter(&watch);
        if (link)
            QTest::mouseClick(popup->Label2, Qt::LeftButton);
        else
            QTest::mouseClick(popup->Button1, Qt::LeftButton);
        QTRY_VERIFY(popup.isNull());
        // Zero shrinks: both the button and the link close the popup at once, without the
        // countdown's animation.
        QCOMPARE(watch.shrinks, 0);
        QCOMPARE(recorder->openedUrls, opened.isEmpty() ? QStringList() : QStringList{opened});
    }

    void hoverColours() {
        QPointer<TNewVer> popup = makePopup();
        const QPalette system = QApplication::palette();
        QCursor::setPos(popup->Label2->mapToGlobal(QPoint(10, 10)));
        // The link timer's handler runs by hand so the hover check sees the cursor position set
        // just above.
        popup->TimerLinkTimer();
        QCOMPARE(popup->Label2->palette().color(QPalette::WindowText),
                 system.color(QPalette::Highlight));
        QCursor::setPos(popup->Label2->mapToGlobal(QPoint(230, 44))); // right/bottom are outside
        popup->TimerLinkTimer();
        QCOMPARE(popup->Label2->palette().color(QPalette::WindowText),
                 system.color(QPalette::WindowText));
        delete popup;
    }

    void dragRules_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("moves");
        QTest::newRow("panel, left") << "Panel1" << int(Qt::LeftButton) << true;
        QTest::newRow("icon, middle") << "Image1" << int(Qt::MiddleButton) << true;
        QTest::newRow("title") << "Label1" << int(Qt::LeftButton) << true;
        QTest::newRow("right edge panel") << "Panel3" << int(Qt::LeftButton) << true;
        QTest::newRow("right button") << "Panel1" << int(Qt::RightButton) << false;
        QTest::newRow("link") << "Label2" << int(Qt::LeftButton) << false;
        QTest::newRow("text panel") << "Panel2" << int(Qt::LeftButton) << false;
    }
    void dragRules() {
        QFETCH(QString, control);
        QFETCH(int, button);
        QFETCH(bool, moves);
        DownloadURL.clear();
        QPointer<TNewVer> popup = makePopup();
        // Stopped so that only the events sent here act on the popup during the drag.
        popup->TimerLink->stop();
        QWidget* w = popup->findChild<QWidget*>(control);
        QVERIFY(w);
        const QPoint start = popup->pos();
        // Clamps the press point inside small controls. A 22x22 control gets (5, 10), while one 8
        // pixels high would get y 6.
        const QPoint inside(std::min(5, w->width() - 1), std::min(10, w->height() - 2));
        QTest::mousePress(w, Qt::MouseButton(button), {}, inside);
        // The move carries the pressed button in its buttons state, as a real drag does, and is
        // offset by (30, 20), the shift a draggable control must apply.
        QMouseEvent move(QEvent::MouseMove, QPointF(inside + QPoint(30, 20)),
                         QPointF(w->mapToGlobal(inside + QPoint(30, 20))), Qt::NoButton,
                         Qt::MouseButton(button), Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        // A press can close the popup, so the position and drag checks run only while it still
        // exists.
        if (!popup.isNull()) {
            QCOMPARE(popup->pos() != start, moves);
            if (moves)
                QCOMPARE(popup->pos(), start + QPoint(30, 20));
            QCOMPARE(popup->dragging, moves);
            QTest::mouseRelease(w, Qt::MouseButton(button), {}, inside + QPoint(30, 20));
            if (!popup.isNull())
                QVERIFY(!popup->dragging);
        }
        delete popup;
    }
};

TESSALY_QTEST_MAIN(PopupTest)
#include "test_popup.moc"
