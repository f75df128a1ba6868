/*
 * Drives the About box through its public controls and slots and checks what it shows, how it
 * closes and frees itself, how the Info button's menu is kept from reopening, how links and the
 * licence file are opened, how the window is dragged, and how the rain behind the panel is seeded
 * and drawn. initTestCase swaps the Info menu's clock and show hooks for the test's own tick value
 * and counter, and cleanupTestCase puts the real ones back. Tests therefore set now_ and read
 * menusShown_ instead of waiting on real time or a real menu. platform_ records opened links,
 * files and messages, and init empties it before each test.
 */
#include "about/TAboutBox.h"

#include "about/PopupBelow.h"
#include "platform/AppIdentity.h"
#include "platform/ClickLabel.h"
#include "platform/MakerHost.h"
#include "support/AccessibleNames.h"
#include "support/RecordingPlatform.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using namespace tessaly;

namespace {

// Builds one mouse event and delivers it straight to w, with the global position taken from w's
// current place on screen.
void sendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button) {
    // Held buttons follow the event kind: none after a release, the dragging button during a move,
    // and the pressed button on a press. A move built with Qt::NoButton therefore holds nothing.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton
                                  : type == QEvent::MouseMove        ? Qt::MouseButtons(button)
                                                                     : button;
    // A move reports no button of its own, only the held set.
    QMouseEvent event(type, local, w->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Pixels of the rain in the frame around the panel; -1 when one of them is
// not a shade of the rain's green.
int litAroundPanel(TAboutBox* box) {
    // The grab is converted to 32-bit RGB so that pixel() gives comparable colours whatever format
    // grab() returned.
    const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int lit = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            // The panel's own pixels are left out, so only the frame the rain falls in is judged.
            if (box->Panel1->geometry().contains(x, y))
                continue;
            const QRgb p = shot.pixel(x, y);
            // Any pixel whose red or blue beats its green fails the whole count at once; black
            // passes but is not counted.
            if (qRed(p) > qGreen(p) || qBlue(p) > qGreen(p))
                return -1;
            lit += qGreen(p) > 0;
        }
    return lit;
}

// Whether the window is gone once the deferred deletions have run.
bool freed(QPointer<TAboutBox>& box) {
    // Both deleteLater and a close with WA_DeleteOnClose only post a DeferredDelete event.
    // Delivering those events here is what lets the QPointer drop to null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return box.isNull();
}

} // namespace

class TAboutBoxTest : public QObject {
    Q_OBJECT

private:
    // Records links, files and messages; init empties it so each test sees only its own.
    test::RecordingPlatform platform_;
    // Guarded pointer that turns null once the window frees itself, which the freed helper checks.
    QPointer<TAboutBox> box_;
    // Tick value handed to the Info menu's guard. It carries over between tests, which is why
    // several tests step it by 1000 before a click.
    uint32_t now_ = 0;
    // How many Info menus the replacement show hook was asked to pop up.
    int menusShown_ = 0;

    // Creates and shows a fresh window and remembers it in box_ so that cleanup frees it.
    TAboutBox* open() {
        box_ = new TAboutBox;
        box_->show();
        return box_;
    }

private Q_SLOTS:
    void initTestCase() {
        AppProduct = QStringLiteral("Tessaly");
        AppVersion = QStringLiteral("1.7");
        // The maker host feeds Label5's text and tooltip and every link address checked below.
        setMakerHost(QStringLiteral("127.0.0.1:8080"));
        // The Info menu returns at once and time passes only when a test says so.
        menuPopper().clock = [this] { return now_; };
        menuPopper().show = [this](QMenu&, const QPoint&) { ++menusShown_; };
    }

    void cleanupTestCase() {
        // Restores the real tick source and menu runner for whatever runs after this test object.
        menuPopper().clock = steadyTickCount;
        menuPopper().show = execMenu;
    }

    void init() {
        platform_.openedUrls.clear();
        platform_.openedFiles.clear();
        platform_.clearMessages();
        menusShown_ = 0;
    }

    // Deleting a null data() does nothing, which covers tests whose window already freed itself.
    void cleanup() { delete box_.data(); }

    void showsProductAndVersion() {
        TAboutBox* box = open();
        QCOMPARE(box->windowTitle(), QStringLiteral("About Tessaly"));
        QCOMPARE(box->Label2->text(), QStringLiteral("Tessaly 1.7"));
        QCOMPARE(box->Label5->text(), QStringLiteral("127.0.0.1:8080"));
        QCOMPARE(box->Label5->toolTip(), QStringLiteral("http://127.0.0.1:8080/"));
        QCOMPARE(box->size(), QSize(446, 374));
        QCOMPARE(box->Panel1->geometry(), QRect(48, 42, 350, 291));
        QVERIFY(!box->Image1->pixmap().isNull());
        QCOMPARE(box->Image2->pixmap().size(), QSize(344, 105));
        QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
    }

    // A screen reader announces each control by what the user sees, never by
    // the name the code knows it by.
    void accessibleNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("announced");
        auto row = [](const char* n, const char* a) {
            QTest::newRow(n) << QString::fromLatin1(n) << QString::fromUtf8(a);
        };
        row("BitBtn1", "OK");
        row("BitBtn2", "Info");
        row("PopupMenu1", "Info");
        row("Label2", "Tessaly 1.7");
        row("Label5", "127.0.0.1:8080");
        row("Image1", "Program icon");
        row("Image2", "QUARNEL Software logo");
    }
    void accessibleNames() {
        QFETCH(QString, name);
        QFETCH(QString, announced);
        // findChild matches on objectName, so each row's name must be the control's object name
        // exactly.
        auto* w = open()->findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(test::accessibleText(w), announced);
    }
    void noControlAnnouncedByItsObjectName() {
        QCOMPARE(test::announcedByObjectName(open()), QStringList());
    }

    void closesAndFreesItself_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK clicked") << "ok";
        QTest::newRow("Escape on OK") << "escapeOk";
        QTest::newRow("Escape on Info") << "escapeInfo";
        QTest::newRow("close box") << "close";
    }

    void closesAndFreesItself() {
        QFETCH(QString, how);
        TAboutBox* box = new TAboutBox;
        box_ = box;
        // The zero-delay timer fires only once exec has started its own event loop, so the click,
        // close or key reaches a modal dialog that is actually running.
        QTimer::singleShot(0, box, [box, how] {
            if (how == QLatin1String("ok"))
                QTest::mouseClick(box->BitBtn1, Qt::LeftButton);
            else if (how == QLatin1String("close"))
                box->close();
            else {
                // Escape goes to whichever button has focus, to show that either button passes it
                // on to the dialog.
                QPushButton* b = how == QLatin1String("escapeOk") ? box->BitBtn1 : box->BitBtn2;
                b->setFocus();
                QTest::keyClick(b, Qt::Key_Escape);
            }
        });
        // Only the OK button accepts; Escape and the close box both end with Rejected.
        const int result = box->exec();
        QCOMPARE(result,
                 how == QLatin1String("ok") ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // WA_DeleteOnClose alone must free the window, without help from cleanup.
        QVERIFY(freed(box_));
    }

    void otherKeysLeaveItOpen() {
        TAboutBox* box = open();
        // A letter and Tab reach the buttons; neither may close the window the way Escape does.
        QTest::keyClick(box->BitBtn1, Qt::Key_A);
        QTest::keyClick(box->BitBtn2, Qt::Key_Tab);
        QVERIFY(!freed(box_));
        QVERIFY(box->isVisible());
    }

    void infoMenuIsNotReopenedByTheClickThatClosedIt() {
        TAboutBox* box = open();
        // Starts from a known click time so that the 99- and 100-tick steps below are measured
        // from it.
        now_ = 1000;
        QTest::mouseClick(box->BitBtn2, Qt::LeftButton);
        QCOMPARE(menusShown_, 1);
        now_ += 99; // the click that closed the menu
        // Within 99 ticks of the last show, a click is taken as the one that dismissed the menu,
        // and it shows nothing.
        QTest::mouseClick(box->BitBtn2, Qt::LeftButton);
        QCOMPARE(menusShown_, 1);
        QTest::mouseClick(box->BitBtn2, Qt::LeftButton); // the guard is spent
        QCOMPARE(menusShown_, 2);
        // 100 ticks after the last show lies outside the guard, so the menu shows again.
        now_ += 100;
        QTest::mouseClick(box->BitBtn2, Qt::LeftButton);
        QCOMPARE(menusShown_, 3);
    }

    void infoGuardCountsTicksAcrossTheirWrap() {
        TAboutBox* box = open();
        now_ = 0xFFFFFFF0u;
        box->BitBtn2Click();
        // In 32-bit unsigned ticks, 0x20 minus 0xFFFFFFF0 wraps to 0x30. That is inside the guard,
        // so the second call is swallowed.
        now_ = 0x20u; // 48 ms later
        box->BitBtn2Click();
        QCOMPARE(menusShown_, 1);
    }

    void infoGuardForgetsAClosedWindow() {
        now_ = 5000;
        // The first window shows its menu and arms its guard.
        open()->BitBtn2Click();
        delete box_.data();
        now_ += 10;
        // Only 10 ticks later, a new window still shows its menu, so the guard belongs to a window
        // and ends with it.
        open()->BitBtn2Click();
        QCOMPARE(menusShown_, 2);
    }

    void infoMenuDropsBelowTheButton() {
        TAboutBox* box = open();
        QPoint shownAt;
        // Replaces the counter hook to catch which menu is shown and where.
        menuPopper().show = [&](QMenu& menu, const QPoint& at) {
            QCOMPARE(&menu, box->PopupMenu1);
            shownAt = at;
        };
        now_ += 1000;
        box->BitBtn2Click();
        // The counter hook goes back before any QCOMPARE below can return early. Otherwise later
        // tests would call a hook holding a reference to this test's local shownAt.
        menuPopper().show = [this](QMenu&, const QPoint&) { ++menusShown_; };
        // The menu's top-left is the button's bottom-left corner in global coordinates.
        QCOMPARE(shownAt, box->BitBtn2->mapToGlobal(QPoint(0, box->BitBtn2->height())));
        QCOMPARE(box->PopupMenu1->actions().size(), 3);
    }

    void linksOpenTheMakersPages() {
        TAboutBox* box = open();
        // Triggered in this order, and the recorded addresses must follow the same order.
        box->Credits1->trigger();
        box->Howtouninstall1->trigger();
        QTest::mouseClick(box->Label5, Qt::LeftButton);
        QCOMPARE(platform_.openedUrls,
                 QStringList({"http://127.0.0.1:8080/blog/credits/",
                              "http://127.0.0.1:8080/blog/how-to-uninstall-quarnel-software/",
                              "http://127.0.0.1:8080/"}));
    }

    void licenceMissingSaysSo() {
        QTemporaryDir folder;
        TAboutBox* box = open();
        // An empty temporary folder makes the licence missing.
        box->licenseFolder = folder.path();
        box->LicensePrivacyPolicy1->trigger();
        QVERIFY(platform_.openedFiles.isEmpty());
        const auto messages = platform_.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QStringLiteral("File not found!"));
        QCOMPARE(messages[0].title, QStringLiteral("License"));
        QCOMPARE(messages[0].icon, MessageIcon::Error);
        // The failure is reported as a message, and the About box stays open.
        QVERIFY(box->isVisible());
    }

    void licenceFolderNamedLikeTheFileIsNotTheFile() {
        QTemporaryDir folder;
        // A folder named like the licence file must not be taken for it.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("license.txt")));
        TAboutBox* box = open();
        box->licenseFolder = folder.path();
        box->LicensePrivacyPolicy1->trigger();
        QVERIFY(platform_.openedFiles.isEmpty());
        QCOMPARE(platform_.messages().size(), 1);
    }

    void licencePresentOpensIt() {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("license.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("MIT\n");
        file.close();
        TAboutBox* box = open();
        box->licenseFolder = folder.path();
        box->LicensePrivacyPolicy1->trigger();
        // The platform receives the file's own path inside the folder.
        QCOMPARE(platform_.openedFiles, QStringList{file.fileName()});
        QVERIFY(platform_.messages().isEmpty());
    }

    // The program in prefix/bin/, the installed copy in
    // prefix/share/doc/tessaly/; each place holds a file, a folder of the
    // licence's name or nothing.
    void licenceFoundBesideOrInstalled_data() {
        QTest::addColumn<QString>("beside");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("opened");
        QTest::newRow("installed only") << "" << "file" << "installed";
        QTest::newRow("beside only") << "file" << "" << "beside";
        QTest::newRow("both: beside first") << "file" << "file" << "beside";
        QTest::newRow("folder beside, installed file") << "folder" << "file" << "installed";
        QTest::newRow("installed name is a folder") << "" << "folder" << "";
    }
    void licenceFoundBesideOrInstalled() {
        QFETCH(QString, beside);
        QFETCH(QString, installed);
        QFETCH(QString, opened);
        QTemporaryDir prefix;
        const QDir root(prefix.path());
        // Only bin is made up front; each row builds the rest of its tree below.
        QVERIFY(root.mkpath(QStringLiteral("bin")));
        const QMap<QString, QString> places = {
            {QStringLiteral("beside"), root.filePath(QStringLiteral("bin/license.txt"))},
            {QStringLiteral("installed"),
             root.filePath(QStringLiteral("share/doc/tessaly/license.txt"))}};
        // Each place gets what its row asks for. "folder" makes a directory at the licence's own
        // path, "file" makes the parent folders and writes the file, and an empty kind leaves the
        // place untouched.
        for (const auto& [place, kind] : {std::pair{QStringLiteral("beside"), beside},
                                          std::pair{QStringLiteral("installed"), installed}}) {
            if (kind.isEmpty())
                continue;
            QVERIFY(root.mkpath(kind == QStringLiteral("folder") ? places[place]
                                                                  : QFileInfo(places[place]).path()));
            if (kind == QStringLiteral("file")) {
                // The QFile closes when it leaves this scope, so the file is complete before the
                // box looks for it.
                QFile file(places[place]);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("MIT\n");
            }
        }
        TAboutBox* box = open();
        // The box is told only about bin. A row expecting the installed copy passes only if the
        // box also looks in share/doc/tessaly under bin's parent.
        box->licenseFolder = root.filePath(QStringLiteral("bin"));
        box->LicensePrivacyPolicy1->trigger();
        if (opened.isEmpty()) {
            QVERIFY(platform_.openedFiles.isEmpty());
            QCOMPARE(platform_.messages().size(), 1);
            QCOMPARE(platform_.messages()[0].text, QStringLiteral("File not found!"));
        } else {
            // places maps the row's expected place to its full path.
            QCOMPARE(platform_.openedFiles, QStringList{places[opened]});
            QVERIFY(platform_.messages().isEmpty());
        }
    }

    void licenceDefaultsToTheProgramsFolder() {
        // When no test sets it, the folder is the one the running program lies in.
        QCOMPARE(open()->licenseFolder, QCoreApplication::applicationDirPath());
    }

    void dragsByItsBackgroundOnly_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("moves");
        // Rows cover the window's own background and the passive controls on it, where a left or
        // middle press drags.
        QTest::newRow("window, left") << "AboutBox" << Qt::LeftButton << QPoint(10, 10) << true;
        QTest::newRow("Panel1, left") << "Panel1" << Qt::LeftButton << QPoint(5, 200) << true;
        QTest::newRow("Panel1, middle") << "Panel1" << Qt::MiddleButton << QPoint(5, 200) << true;
        QTest::newRow("Image1, left") << "Image1" << Qt::LeftButton << QPoint(5, 5) << true;
        QTest::newRow("Image2, left") << "Image2" << Qt::LeftButton << QPoint(50, 50) << true;
        QTest::newRow("Label2, left") << "Label2" << Qt::LeftButton << QPoint(5, 5) << true;
        QTest::newRow("window, right") << "AboutBox" << Qt::RightButton << QPoint(10, 10) << false;
        QTest::newRow("Panel1, right") << "Panel1" << Qt::RightButton << QPoint(5, 200) << false;
        QTest::newRow("Image2, right") << "Image2" << Qt::RightButton << QPoint(50, 50) << false;
        // A press on the link label, on Bevel1's edge or on either button, or with the right
        // button, must leave the window still.
        QTest::newRow("Label5, left") << "Label5" << Qt::LeftButton << QPoint(5, 5) << false;
        QTest::newRow("Bevel1 edge") << "Bevel1" << Qt::LeftButton << QPoint(0, 0) << false;
        QTest::newRow("BitBtn1, left") << "BitBtn1" << Qt::LeftButton << QPoint(5, 5) << false;
        QTest::newRow("BitBtn2, left") << "BitBtn2" << Qt::LeftButton << QPoint(5, 5) << false;
    }

    void dragsByItsBackgroundOnly() {
        QFETCH(QString, control);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, at);
        QFETCH(bool, moves);
        // The buttons' own presses must not open the Info menu here.
        now_ += 1000;
        TAboutBox* box = open();
        // The window is looked up by its own object name, since findChild only searches children.
        QWidget* w = control == box->objectName() ? box : box->findChild<QWidget*>(control);
        QVERIFY(w);
        // A known starting place lets the move be measured as an exact offset.
        box->move(100, 100);
        const QPoint start = box->pos();

        // Events go where the window system would send them: to the control
        // pressed, and propagate to its parents when it does not take them.
        sendMouse(w, QEvent::MouseButtonPress, at, button);
        // A 20 by 15 step while the button is held.
        sendMouse(w, QEvent::MouseMove, at + QPoint(20, 15), button);
        // The window follows the pointer by exactly the same step.
        QCOMPARE(box->pos() - start, moves ? QPoint(20, 15) : QPoint(0, 0));
        QCOMPARE(box->dragging, moves);
        if (moves) {
            // mapToGlobal here sees the moved window, so taking the 20, 15 step away gives back
            // the global point the move event carried. dx and dy must hold that point.
            QCOMPARE(QPoint(box->dx, box->dy),
                     w->mapToGlobal(at + QPoint(20, 15)) - QPoint(20, 15));
        }
        sendMouse(w, QEvent::MouseButtonRelease, at + QPoint(20, 15), button);
        // The release ends the drag whatever button was used.
        QVERIFY(!box->dragging);
        const QPoint after = box->pos();
        // A later move with nothing held must not move the window.
        sendMouse(w, QEvent::MouseMove, at + QPoint(40, 40), Qt::NoButton);
        QCOMPARE(box->pos(), after);
    }

    void rainFallsAroundThePanelOnly() {
        TAboutBox* box = open();
        // Waiting until the window is exposed makes its frame known, and the grid's size depends
        // on that frame.
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // The grid follows the outer size, frame included.
        const QSize outer = box->frameGeometry().size();
        // The frame makes the outer width larger than the 446-pixel client width.
        QCOMPARE_GT(outer.width(), 446);
        QCOMPARE(QSize(box->bitmapWidth, box->bitmapHeight), outer);
        // There is one column per 8 pixels and one row per 12 of the outer size, with two drops
        // per column. A 462-pixel outer width gives 57 columns and 114 drops.
        QCOMPARE(box->matrixWidth, outer.width() / 8);
        QCOMPARE(box->matrixHeight, outer.height() / 12);
        QCOMPARE(matrixState().dropCount, 2 * box->matrixWidth);
        QCOMPARE(matrixState().symbols, QStringLiteral("qoz"));
        QVERIFY(box->tmTimer->isActive());
        // A 50 ms timer drives the frames.
        QCOMPARE(box->tmTimer->interval(), 50);
        // The panel is grabbed before any frame runs, so the frames can be shown to leave it
        // untouched.
        const QImage panel = box->Panel1->grab().toImage();
        for (int tick = 0; tick < 30; ++tick)
            box->tmTimerTimer();
        QCOMPARE(matrixState().frameCount, 30);

        const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // After 30 frames, the panel area of the window still matches the panel grabbed before
        // them.
        QCOMPARE(shot.copy(box->Panel1->geometry()), panel.convertToFormat(QImage::Format_RGB32));

        const int lit = litAroundPanel(box);
        // More than 500 lit pixels show that the rain drew. A result of -1 would mean a colour
        // that is not a shade of green.
        QVERIFY2(lit > 500, qPrintable(QString::number(lit)));
    }

    void resizeSeedsAnewWithTheStartingSize() {
        TAboutBox* box = open();
        for (int tick = 0; tick < 5; ++tick)
            box->tmTimerTimer();
        // Columns come from the current frame width, taken before the resize.
        const int columns = box->frameGeometry().width() / 8;
        // sendEvent delivers the resize without changing the window's real size, so the grid is
        // rebuilt from the size the window still has.
        QResizeEvent resize(QSize(800, 600), box->size());
        QApplication::sendEvent(box, &resize);
        QCOMPARE(box->matrixWidth, columns);
        // Drops are seeded anew for that width, while the frame count keeps running.
        QCOMPARE(matrixState().dropCount, 2 * columns);
        QCOMPARE(matrixState().frameCount, 5);
        // No rain is left around the panel right after the reseed.
        QCOMPARE(litAroundPanel(box), 0);
    }

    void everyOpeningStartsTheRainAgain() {
        TAboutBox* first = open();
        for (int tick = 0; tick < 5; ++tick)
            first->tmTimerTimer();
        // The first window is freed before the second opens. This shows the shared matrix state is
        // reset by the new window rather than kept.
        delete box_.data();
        TAboutBox* second = open();
        // The frame count starts again at zero.
        QCOMPARE(matrixState().frameCount, 0);
        QCOMPARE(matrixState().dropCount, 2 * (second->frameGeometry().width() / 8));
    }
};

TESSALY_QTEST_MAIN(TAboutBoxTest)
#include "TAboutBoxTest.moc"
