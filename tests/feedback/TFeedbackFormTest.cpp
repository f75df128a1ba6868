/*
 * Drives the feedback window through Qt Test against a local test server, which records each
 * request, and a recording platform, which captures message boxes and beeps. initTestCase starts
 * the server once, trusts its authority and points the maker host at it. It also sets the product
 * name, app name and version that the request body carries. init gives each test a fresh recorder
 * and a shown window; cleanup deletes both. The tests cover layout, accessible names, the memo's
 * length limit, the opinion panels, the exact POST body and how the reply decides success, the
 * https-to-http fallback, time-outs, refusals before sending and keyboard handling.
 */
#include "feedback/OpinionPanel.h"
#include "feedback/TFeedbackForm.h"
#include "feedback/LimitedMemo.h"
#include "net/TestTrust.h"
#include "platform/AppIdentity.h"
#include "platform/MakerHost.h"
#include "support/AccessibleNames.h"
#include "support/HoldingServer.h"
#include "support/RecordingPlatform.h"
#include "support/TestMain.h"
#include "support/TestServer.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace tessaly;
using test::ScriptedResponse;
using test::Scheme;

namespace {

// The path on the test server that receives every post.
const QByteArray kPath = "/php/feedback.php";
// Lines are separated by two CRs; message texts are compared exactly.
const QString kFailure = QStringLiteral(
    "Something went wrong. Your feedback could not be delivered.\r\rPlease try again later.");
const QString kSuccess = QStringLiteral("Your feedback is received.\r\rThank you!");
// The form-encoded start of every body, with spaces as + and the feedback field last, unless an
// email field follows it.
const QByteArray kCommon = "cmd=feedback&appname=QUARNEL+-+Tessaly&version=1.7&feedback=";

} // namespace

class FeedbackFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestServer> server;
    // The recorder is replaced in each init, so beeps and messages count only the current test's.
    std::unique_ptr<test::RecordingPlatform> recorder;
    // A QPointer, so a test can see the form has deleted itself after closing (form.isNull()).
    QPointer<TFeedbackForm> form;

    void clickSend() { QTest::mouseClick(form->BitBtn1, Qt::LeftButton); }

private Q_SLOTS:
    void initTestCase() {
        server = std::make_unique<test::TestServer>();
        QVERIFY2(server->started(), qPrintable(server->error()));
        // The window must trust the test server's certificate for https requests to reach it.
        setTrustedAuthorityForTests(server->authorityFile());
        setMakerHost(server->host());
        AppProduct = QStringLiteral("Tessaly");
        AppName = QStringLiteral("QUARNEL - Tessaly");
        // These values are what kCommon expects in the body's appname and version fields.
        AppVersion = QStringLiteral("1.7");
    }
    void cleanupTestCase() {
        // Trust goes back to the default before the server goes away.
        setTrustedAuthorityForTests({});
        server.reset();
    }
    void init() {
        // Clears what the previous test left, so requests() holds only this test's.
        server->clear();
        recorder = std::make_unique<test::RecordingPlatform>();
        form = new TFeedbackForm();
        form->show();
        // The window must be exposed before clicks and focus checks can act on it.
        QVERIFY(QTest::qWaitForWindowExposed(form.data()));
    }
    void cleanup() {
        // If the form already closed and freed itself, the QPointer is null and deleting it does
        // nothing.
        delete form.data();
        recorder.reset();
    }

    void layout() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Tessaly feedback"));
        QCOMPARE(form->size(), QSize(525, 326));
        QCOMPARE(form->Panel4->caption()->text(), QStringLiteral("I like it!"));
        QCOMPARE(form->Panel5->caption()->text(), QStringLiteral("I dislike it!"));
        QCOMPARE(form->Panel4->width(), 257);
        QCOMPARE(form->Panel5->width(), 256);
        QCOMPARE(form->Label1->text(), QStringLiteral("We would really appreciate your feedback."));
        QCOMPARE(form->Label2->text(), QStringLiteral("What did you like or dislike?"));
        QCOMPARE(form->Label3->text(), QStringLiteral("Include my e-mail:"));
        QCOMPARE(form->BitBtn1->text(), QStringLiteral("Send"));
        QCOMPARE(form->BitBtn1->size(), QSize(180, 34));
        QVERIFY(form->BitBtn1->isDefault());
        QCOMPARE(form->Edit1->maxLength(), 100);
        // Focus starts in the memo.
        QCOMPARE(QApplication::focusWidget(), form->Memo1);
        QVERIFY(!form->Panel4->isSelected() && !form->Panel5->isSelected());
    }

    // Input that would pass the memo's 10000 characters is refused where it
    // comes in: the text already there stays whole, and undo still works.
    // A screen reader announces each control by what the user sees, never by
    // the name the code knows it by; the two edits by the captions above and
    // beside them.
    void accessibleNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("announced");
        auto row = [](const char* n, const char* a) {
            QTest::newRow(n) << QString::fromLatin1(n) << QString::fromUtf8(a);
        };
        row("Panel4", "I like it!");
        row("Panel5", "I dislike it!");
        row("Image1", "Smiling face");
        row("Image2", "Frowning face");
        row("Label1", "We would really appreciate your feedback.");
        row("Memo1", "What did you like or dislike?");
        row("Edit1", "Include my e-mail:");
        row("BitBtn1", "Send");
    }
    // accessibleText gives what a screen reader would announce for the widget.
    void accessibleNames() {
        QFETCH(QString, name);
        QFETCH(QString, announced);
        auto* w = form->findChild<QWidget*>(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(test::accessibleText(w), announced);
    }
    void noControlAnnouncedByItsObjectName() {
        // Lists every control announced by its object name; the list must be empty.
        QCOMPARE(test::announcedByObjectName(form.data()), QStringList());
    }

    void memoLimit_data() {
        QTest::addColumn<int>("length");   // of the memo before: 'a's, then 'z's from the middle
        QTest::addColumn<int>("selected"); // characters selected from the cursor in the middle
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("added"); // what comes in at the cursor
        QTest::newRow("type into a full memo") << 10000 << 0 << "x"
                                               << ""
                                               << "";
        QTest::newRow("line break into a full memo") << 10000 << 0 << "\n"
                                                     << ""
                                                     << "";
        QTest::newRow("paste into a full memo") << 10000 << 0 << ""
                                                << "xyz"
                                                << "";
        // 9998 characters leave room for 2, so only xy of the pasted xyz goes in.
        QTest::newRow("paste the front that fits") << 9998 << 0 << ""
                                                   << "xyz"
                                                   << "xy";
        // 9996 characters leave 4. Each CR LF becomes one line break, so 1, break, 2, break fill
        // the room and the 3 is dropped.
        QTest::newRow("a CR LF counts once") << 9996 << 0 << ""
                                             << "1\r\n2\r\n3"
                                             << "1\n2\n";
        // The emoji takes two UTF-16 units, and only 1 is free, so nothing goes in rather than
        // half of the pair.
        QTest::newRow("no half of a pair") << 9999 << 0 << "" << QStringLiteral("\U0001F600") << "";
        // Selecting one character in a full memo frees one place, so x replaces it.
        QTest::newRow("type over a selection") << 10000 << 1 << "x"
                                               << ""
                                               << "x";
        QTest::newRow("paste over a selection") << 10000 << 2 << ""
                                                << "xyz"
                                                << "xy";
        QTest::newRow("type with room") << 9999 << 0 << "x"
                                        << ""
                                        << "x";
    }
    void memoLimit() {
        QFETCH(int, length);
        QFETCH(int, selected);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, added);
        const int middle = length / 2;
        // a's then z's, so any text put in or lost at the wrong place changes the result.
        const QString before = QString(middle, u'a') + QString(length - middle, u'z');
        form->Memo1->setPlainText(before);
        QTextCursor cursor = form->Memo1->textCursor();
        cursor.setPosition(middle);
        // The anchor stays at the middle and the cursor moves selected characters on, so typing or
        // pasting replaces the selection.
        cursor.setPosition(middle + selected, QTextCursor::KeepAnchor);
        form->Memo1->setTextCursor(cursor);
        if (typed == QLatin1String("\n"))
            QTest::keyClick(form->Memo1, Qt::Key_Return);
        else if (!typed.isEmpty())
            QTest::keyClicks(form->Memo1, typed);
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keySequence(form->Memo1, QKeySequence::Paste);
        }
        // The expected text is the head, then what was let in, then the text past the selection.
        const QString after = before.left(middle) + added + before.mid(middle + selected);
        QCOMPARE(form->Memo1->toPlainText(), after);
        QVERIFY(after.size() <= 10000);
        // The cursor ends just after what was inserted, or stays at the middle when nothing was.
        QCOMPARE(form->Memo1->textCursor().position(), middle + added.size());
        if (!added.isEmpty()) {
            // A single undo restores the old text, so an insertion cut to fit is still one undo
            // step.
            form->Memo1->undo();
            QCOMPARE(form->Memo1->toPlainText(), before);
        }
    }

    void opinionPanels() {
        const QPalette system = QApplication::palette();
        // Clicking the picture selects its panel, which takes the highlight colour and a sunken
        // frame.
        QTest::mouseClick(form->Image1, Qt::LeftButton); // the picture counts as the panel
        QVERIFY(form->Panel4->isSelected());
        QCOMPARE(form->Panel4->color(), system.color(QPalette::Highlight));
        QCOMPARE(form->Panel4->frameShadow(), QFrame::Sunken);
        QTest::mouseClick(form->Panel4, Qt::LeftButton); // clicking it again changes nothing
        QVERIFY(form->Panel4->isSelected());
        QTest::mouseClick(form->Panel5, Qt::LeftButton);
        QVERIFY(form->Panel5->isSelected());
        QVERIFY(!form->Panel4->isSelected());
        // The panel that is no longer selected returns to the button colour and a raised frame.
        QCOMPARE(form->Panel4->color(), system.color(QPalette::Button));
        QCOMPARE(form->Panel4->frameShadow(), QFrame::Raised);
    }

    void sending_data() {
        QTest::addColumn<int>("opinion"); // 0 none, 1 like, 2 dislike
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("delivered");
        // A like with an empty memo sends the panel's caption followed by a CR (%0D), with no
        // email field.
        const QByteArray like = kCommon + "I+like+it%21%0D";
        QTest::newRow("like, empty memo") << 1 << "" << "" << QByteArray("OK") << like << true;
        QTest::newRow("dislike, text and address")
            << 2 << "Too slow" << " me@example.org " << QByteArray("OK")
            << kCommon + "I+dislike+it%21%0DToo+slow&email=me%40example.org" << true;
        QTest::newRow("spaces, line breaks, non-ASCII")
            << 0 << QString::fromUtf8("  \n Nice tool\n\nZeile \xc3\xa4 100%+  \n ") << ""
            << QByteArray("OK") << kCommon + "Nice+tool%0D%0A%0D%0AZeile+%C3%A4+100%25%2B" << true;
        QTest::newRow("OK and a line break") << 1 << "" << "" << QByteArray("OK\r\n") << like << true;
        QTest::newRow("OK in blanks") << 1 << "" << "" << QByteArray(" OK ") << like << true;
        QTest::newRow("non-breaking spaces kept")
            << 0 << QStringLiteral("100\u00A0km\u2028line") << "" << QByteArray("OK")
            << kCommon + "100%C2%A0km%0D%0Aline" << true;
        // Only OK, with or without whitespace around it, counts as delivered. Lower case, a full
        // stop or a second line counts as failure.
        QTest::newRow("lower case") << 1 << "" << "" << QByteArray("ok") << like << false;
        QTest::newRow("full stop") << 1 << "" << "" << QByteArray("OK.") << like << false;
        QTest::newRow("second line") << 1 << "" << "" << QByteArray("OK\nmore") << like << false;
    }
    void sending() {
        QFETCH(int, opinion);
        QFETCH(QString, memo);
        QFETCH(QString, email);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, body);
        QFETCH(bool, delivered);
        server->respond(QString::fromLatin1(kPath), {ScriptedResponse::text(200, reply)});
        // The image click handlers are called directly to choose the opinion.
        if (opinion == 1)
            form->Image1Click();
        if (opinion == 2)
            form->Image2Click();
        form->Memo1->setPlainText(memo);
        form->Edit1->setText(email);
        clickSend();
        const auto requests = server->requests();
        // One send makes exactly one request when the https reply arrives.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].scheme, QStringLiteral("https"));
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].path, kPath);
        QCOMPARE(requests[0].body, body);
        const auto messages = recorder->messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, delivered ? kSuccess : kFailure);
        QCOMPARE(messages[0].title, delivered ? QStringLiteral("Success") : QStringLiteral("Failure"));
        QCOMPARE(messages[0].icon, delivered ? MessageIcon::Information : MessageIcon::Error);
        if (delivered) {
            // On success the form closes and frees itself; QTRY_VERIFY polls until it is gone.
            QTRY_VERIFY(form.isNull()); // closed and freed
        } else {
            // On failure the window stays open with everything the user entered, so they can try
            // again.
            QVERIFY(!form.isNull());
            QCOMPARE(form->Memo1->toPlainText(), memo);
            QCOMPARE(form->Edit1->text(), email);
            QCOMPARE(form->Panel4->isSelected(), opinion == 1);
        }
    }

    void transports_data() {
        QTest::addColumn<bool>("httpsFails");
        QTest::addColumn<bool>("httpFails");
        QTest::addColumn<QByteArray>("httpsReply");
        QTest::addColumn<QStringList>("schemes");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("https fails, http answers")
            << true << false << QByteArray() << QStringList{"https", "http"} << true;
        QTest::newRow("https answers error: no second attempt")
            << false << false << QByteArray("error") << QStringList{"https"} << false;
        QTest::newRow("both fail") << true << true << QByteArray() << QStringList{"https", "http"}
                                   << false;
    }
    void transports() {
        QFETCH(bool, httpsFails);
        QFETCH(bool, httpFails);
        QFETCH(QByteArray, httpsReply);
        QFETCH(QStringList, schemes);
        QFETCH(bool, delivered);
        // A scripted response marked to drop, used for a scheme that should fail.
        ScriptedResponse drop;
        drop.drop = true;
        const QString path = QString::fromLatin1(kPath);
        // Any reply over https, even a 500, ends the attempt. Only a failed https attempt leads to
        // the http try.
        server->respond(path, {httpsFails ? drop : ScriptedResponse::text(500, httpsReply)},
                        Scheme::Https);
        server->respond(path, {httpFails ? drop : ScriptedResponse::text(200, "OK")}, Scheme::Http);
        form->Image1Click();
        form->Edit1->setText(QStringLiteral("a@b.c"));
        clickSend();
        QStringList seen;
        for (const auto& r : server->requests()) {
            seen << r.scheme;
            // Every attempt, over either scheme, carries the same body.
            QCOMPARE(r.body, kCommon + "I+like+it%21%0D&email=a%40b.c");
        }
        QCOMPARE(seen, schemes);
        QCOMPARE(recorder->messages().size(), 1);
        QCOMPARE(recorder->messages()[0].text, delivered ? kSuccess : kFailure);
        if (!delivered) {
            QCOMPARE(form->Edit1->text(), QStringLiteral("a@b.c"));
            // After a failure, Send works again and shows a second message.
            clickSend(); // the user can send again
            QCOMPARE(recorder->messages().size(), 2);
        }
    }

    // However the server holds on, each attempt ends within twice the
    // window's time-out: the window is never held longer than that.
    void serverThatHoldsOn_data() {
        // The shared rows supply each holding behaviour and whether http answers afterwards.
        test::addHoldingRows();
    }
    void serverThatHoldsOn() {
        QFETCH(ScriptedResponse, holding);
        QFETCH(bool, httpAnswers);
        // The default time-out is 3000 ms; cutting it to 300 keeps the test short.
        QCOMPARE(form->timeoutMs, 3000);
        form->timeoutMs = 300;
        test::routeHolding(*server, QString::fromLatin1(kPath), holding, httpAnswers,
                           ScriptedResponse::text(200, "OK"));
        form->Image1Click();
        QElapsedTimer clock;
        clock.start();
        clickSend();
        // Two attempts of at most twice 300 ms each, plus 2000 ms of slack: 3200 ms in all.
        QVERIFY2(clock.elapsed() < 2 * 2 * 300 + 2000,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(recorder->messages().size(), 1);
        QCOMPARE(recorder->messages()[0].text, httpAnswers ? kSuccess : kFailure);
    }

    void nothingToSendOnlyBeeps() {
        // A memo of only whitespace, with no opinion chosen, counts as nothing to send.
        form->Memo1->setPlainText(QStringLiteral(" \n\t \n"));
        form->Edit1->setText(QStringLiteral("not checked"));
        clickSend();
        QCOMPARE(recorder->beeps, 1);
        QVERIFY(recorder->messages().isEmpty());
        // No request and no message: the address is not even checked, and the window stays.
        QVERIFY(server->requests().isEmpty());
        QVERIFY(!form.isNull());
    }

    void invalidAddressIsRefused() {
        form->Memo1->setPlainText(QStringLiteral("text"));
        // An address ending in a hyphen is refused before anything is sent, and the text stays for
        // correction.
        form->Edit1->setText(QStringLiteral("a@b.c-"));
        clickSend();
        QCOMPARE(recorder->messages().size(), 1);
        QCOMPARE(recorder->messages()[0].text, QStringLiteral("Invalid e-mail address!"));
        QCOMPARE(recorder->messages()[0].title, QStringLiteral("Failure"));
        QCOMPARE(recorder->messages()[0].icon, MessageIcon::Error);
        QVERIFY(server->requests().isEmpty());
        QCOMPARE(form->Edit1->text(), QStringLiteral("a@b.c-"));
    }

    void enterSendsFromTheAddressButBreaksTheMemoLine() {
        // The reply is not OK, so the window stays open after the send this test makes.
        server->respond(QString::fromLatin1(kPath), {ScriptedResponse::text(200, "no")});
        form->Memo1->setFocus();
        QTest::keyClicks(form->Memo1, QStringLiteral("one"));
        // Return in the memo breaks the line; it does not press the default Send button.
        QTest::keyClick(form->Memo1, Qt::Key_Return);
        QTest::keyClicks(form->Memo1, QStringLiteral("two"));
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("one\ntwo"));
        QVERIFY(server->requests().isEmpty());
        form->Edit1->setFocus();
        // Return in the address field presses Send.
        QTest::keyClick(form->Edit1, Qt::Key_Return);
        QCOMPARE(server->requests().size(), 1);
        // The typed line break goes out as CR LF.
        QCOMPARE(server->requests()[0].body, kCommon + "one%0D%0Atwo");
    }

    void escapeCloses_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("memo") << "Memo1";
        QTest::newRow("address") << "Edit1";
        QTest::newRow("send") << "BitBtn1";
    }
    void escapeCloses() {
        QFETCH(QString, control);
        auto* w = form->findChild<QWidget*>(control);
        QVERIFY(w);
        w->setFocus();
        // Escape closes the window whichever of the three controls has focus.
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(form.isNull());
    }
};

// A test entry point that runs this Qt Test class.
TESSALY_QTEST_MAIN(FeedbackFormTest)
#include "TFeedbackFormTest.moc"
