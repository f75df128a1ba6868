/*
 * Builds the main window and runs its commands. A base picture and a watermark are loaded into two
 * slots by the open dialog or by a drop. Each load, and each move of the track bar, recomposes the
 * result shown in the third box, which the save command writes as a BMP file. The labels double as
 * the record of what is loaded: they read "[None]" until a load succeeds. The constructor's steps
 * depend on their order, and a one-second timer polls the update check.
 */
#include "app/TAppForm.h"

#include "about/TAboutBox.h"
#include "about/VersionInfo.h"
#include "app/PictureBox.h"
#include "app/PictureDrop.h"
#include "app/TApplication.h"
#include "app/TrackBar.h"
#include "compositing/PictureKinds.h"
#include "compositing/picture/BitmapPicture.h"
#include "compositing/encoding/BmpWriter.h"
#include "compositing/decoding/PictureLoader.h"
#include "compositing/blend/Composition.h"
#include "feedback/TFeedbackForm.h"
#include "platform/AppIdentity.h"
#include "platform/ClickLabel.h"
#include "platform/Fonts.h"
#include "platform/MakerHost.h"
#include "platform/WidgetNames.h"
#include "resources/Artwork.h"
#include "settings/SettingsKey.h"
#include "update/TChecker.h"
#include "update/TNewVer.h"
#include "update/UpdateState.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace tessaly {

namespace {

// The fixed client area; the constructor adds the menu bar's height to it.
constexpr int kClientWidth = 580;
constexpr int kClientHeight = 390;

// Makes a named push button with tahoma(16); a null glyph leaves it without an icon, and a given
// one is drawn at 16 by 16.
QPushButton* button(QWidget* parent, const char* name, const QString& text, QRect geometry,
                    const QIcon& glyph = QIcon()) {
    auto* b = named(new QPushButton(text, parent), name);
    b->setGeometry(geometry);
    b->setFont(tahoma(16));
    if (!glyph.isNull()) {
        b->setIcon(glyph);
        b->setIconSize(QSize(16, 16));
    }
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry,
              const QString& accessibleName = {}) {
    auto* l = named(new QLabel(text, parent), name, accessibleName);
    l->setGeometry(geometry);
    l->setFont(tahoma(16));
    return l;
}

// A name label is one line as wide as its text, running past the window's
// edge when the text is long.
void fitToText(QLabel* l) {
    // Labels start 0 wide in their geometry. This gives the width the text needs and a fixed
    // height of 19, so a long path is neither wrapped nor cut to a first size.
    l->resize(l->sizeHint().width(), 19);
}

// A name label's hint: the full path, and for a picture whose data were
// damaged (shown as far as it could be read) a line that says so.
QString nameHint(const QString& path, const Picture& picture) {
    // An empty damage text means the picture was read whole, and the hint is just the path. For
    // damage "bad row 12" the hint is the path, then a second line: "The picture is damaged (bad
    // row 12); only part of it could be read."
    if (picture.damage().isEmpty())
        return path;
    return path + QStringLiteral("\nThe picture is damaged (%1); only part of it could be read.")
                      .arg(picture.damage());
}

// The three boxes share the row at y 120 and a 177-pixel square; left edges of 8, 200 and 392
// leave 15 pixels between them.
PictureBox* pictureBox(QWidget* parent, const char* name, const QString& shows, int left) {
    auto* box = named(new PictureBox(parent), name, shows);
    box->setGeometry(left, 120, 177, 177);
    return box;
}

} // namespace

TAppForm::TAppForm(const QString& exePath, QWidget* parent)
    : QMainWindow(parent),
      exePath_(exePath.isEmpty() ? QCoreApplication::applicationFilePath() : exePath) {
    setObjectName(QStringLiteral("AppForm"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(artIcon(Art::AppIcon));
    setFont(tahoma(11));
    createControls();
    createMenu();
    // createDialogs must run before createConnections, whose drop target reads the open dialog's
    // first filter.
    createDialogs();
    createConnections();
    // The client area is fixed; the menu bar sits above it.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    try {
        // Any exception from FormCreate goes to TApplication's handler. The window is still built,
        // but without the title FormCreate would have set.
        FormCreate();
    } catch (...) {
        TApplication::handleException();
    }
}

TAppForm::~TAppForm() = default;

void TAppForm::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    TimerChecker = new QTimer(this);
    TimerChecker->setObjectName(QStringLiteral("TimerChecker"));
    // One tick a second: the first launches the update check, and later ones poll for its end.
    TimerChecker->setInterval(1000);

    BitBtn1 = button(client, "BitBtn1", QStringLiteral("Load Image"), {8, 8, 177, 25},
                     artIcon(Art::Open));
    BitBtn2 = button(client, "BitBtn2", QStringLiteral("Load Watermark"), {8, 39, 177, 25},
                     artIcon(Art::Open));
    // A name label is announced by what it is for; the path it shows reaches
    // a screen reader as its description, through the hint that carries it.
    Label1 = label(client, "Label1", QStringLiteral("[None]"), {200, 13, 0, 19},
                   QStringLiteral("Base picture file"));
    Label2 = label(client, "Label2", QStringLiteral("[None]"), {200, 44, 0, 19},
                   QStringLiteral("Watermark file"));
    fitToText(Label1);
    fitToText(Label2);
    Label4 = label(client, "Label4", QStringLiteral("Transparency:"), {84, 70, 101, 19});

    TrackBar1 = named(new TrackBar(client), "TrackBar1", QStringLiteral("Watermark transparency"));
    Label4->setBuddy(TrackBar1);
    TrackBar1->setGeometry(194, 69, 375, 45);
    // The value, 0 to 250 and 125 at first, is the weight handed to composeResult.
    TrackBar1->setRange(0, 250);
    TrackBar1->setValue(125);
    TrackBar1->setSingleStep(5);
    // Arrow keys move it by 5, Page Up and Page Down by 2; ticks every 10 give 26 marks from 0 to
    // 250.
    TrackBar1->setPageStep(2);
    TrackBar1->setTickInterval(10);
    TrackBar1->setTickPosition(QSlider::TicksBelow);

    Image1 = pictureBox(client, "Image1", QStringLiteral("Base picture"), 8);
    Image2 = pictureBox(client, "Image2", QStringLiteral("Watermark"), 200);
    Image3 = pictureBox(client, "Image3", QStringLiteral("Result"), 392);

    BitBtn3 = button(client, "BitBtn3", QStringLiteral("Save to File..."), {392, 303, 177, 37});
    // Hidden until AlphaBlendYap composes a result.
    BitBtn3->hide();

    Panel1 = new QWidget(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // A 45-pixel strip at the foot, from y 345 down to the client's 390.
    Panel1->setGeometry(0, 345, 580, 45);
    BitBtn5 = button(Panel1, "BitBtn5", QStringLiteral("Send Feedback..."), {3, 3, 180, 39},
                     artIcon(Art::Feedback));
    BitBtn4 = button(Panel1, "BitBtn4", QStringLiteral("About..."), {189, 3, 180, 39},
                     artIcon(Art::About));
    Label3 = named(new ClickLabel(makerHost(), Panel1), "Label3");
    Label3->setGeometry(372, 0, 208, 45);
    Label3->setAlignment(Qt::AlignCenter);
    QFont linkFont = tahoma(19);
    linkFont.setUnderline(true);
    Label3->setFont(linkFont);
    Label3->setStyleSheet(QStringLiteral("color: blue;"));
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->setTextFormat(Qt::PlainText);

    // Tab runs from the two load buttons through the track bar and save to feedback and About.
    QWidget::setTabOrder(BitBtn1, BitBtn2);
    QWidget::setTabOrder(BitBtn2, TrackBar1);
    QWidget::setTabOrder(TrackBar1, BitBtn3);
    QWidget::setTabOrder(BitBtn3, BitBtn5);
    QWidget::setTabOrder(BitBtn5, BitBtn4);
}

void TAppForm::createMenu() {
    // ImageList1: 0 exit, 1 feedback, 2 about, 3 unused, 4 open, 5 help.
    ImageList1 = {artIcon(Art::Exit), artIcon(Art::Feedback), artIcon(Art::About),
                  QIcon(),            artIcon(Art::Open),     artIcon(Art::Help)};
    // menuBar() makes the window's bar on first call and returns it; the window owns it.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Adds a named action; picture indexes ImageList1, and -1 means no icon.
    auto item = [this](QMenu* menu, const char* name, const QString& text, int picture) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (picture >= 0)
            a->setIcon(ImageList1[picture]);
        return a;
    };
    File1 = named(MainMenu1->addMenu(QStringLiteral("&File")), "File1");
    LoadImage1 = item(File1, "LoadImage1", QStringLiteral("Load Image..."), 4);
    LoadWatermark1 = item(File1, "LoadWatermark1", QStringLiteral("Load Watermark..."), 4);
    N1 = File1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Exit1 = item(File1, "Exit1", QStringLiteral("Exit"), 0);

    Help1 = named(MainMenu1->addMenu(QStringLiteral("&Help")), "Help1");
    Help2 = item(Help1, "Help2", QStringLiteral("Online Help"), 5);
    Help2->setShortcut(QKeySequence(Qt::Key_F1));
    Help2->setShortcutContext(Qt::WindowShortcut);
    N2 = Help1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    UpdateNotifications1 = item(Help1, "UpdateNotifications1",
                                QStringLiteral("Update Notifications"), -1);
    UpdateNotifications1->setCheckable(true);
    UpdateNotifications1->setChecked(true);
    // Checked and disabled until TimerCheckerTimer sees the update check finish and sets it from
    // the stored setting.
    UpdateNotifications1->setEnabled(false);
    UpdateNotificationsBar = Help1->addSeparator();
    UpdateNotificationsBar->setObjectName(QStringLiteral("UpdateNotificationsBar"));
    SendFeedback1 = item(Help1, "SendFeedback1", QStringLiteral("Send Feedback"), 1);
    About1 = item(Help1, "About1", QStringLiteral("About"), 2);
    // The shortcut works anywhere in the window, menu open or not.
    addAction(Help2);
}

void TAppForm::createConnections() {
    connect(TimerChecker, &QTimer::timeout, this, &TAppForm::TimerCheckerTimer);
    connect(BitBtn1, &QPushButton::clicked, this, &TAppForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TAppForm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TAppForm::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TAppForm::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TAppForm::BitBtn5Click);
    connect(TrackBar1, &TrackBar::change, this, &TAppForm::TrackBar1Change);
    connect(Label3, &ClickLabel::clicked, this, &TAppForm::Label3Click);
    connect(LoadImage1, &QAction::triggered, this, &TAppForm::LoadImage1Click);
    connect(LoadWatermark1, &QAction::triggered, this, &TAppForm::LoadWatermark1Click);
    connect(Exit1, &QAction::triggered, this, &TAppForm::Exit1Click);
    connect(Help2, &QAction::triggered, this, &TAppForm::Help2Click);
    connect(UpdateNotifications1, &QAction::triggered, this,
            &TAppForm::UpdateNotifications1Click);
    connect(SendFeedback1, &QAction::triggered, this, &TAppForm::SendFeedback1Click);
    connect(About1, &QAction::triggered, this, &TAppForm::About1Click);
    // The drop target is made only here, after createDialogs has filled in the filters it reads.
    createDropTarget();
    // Started last, so the first tick, which launches the check, comes a second later.
    TimerChecker->start();
}

void TAppForm::createDropTarget() {
    // A dropped folder offers what the open dialog's first filter shows.
    const QStringList pictures = OpenPictureDialog1.filters.front().pattern.split(QLatin1Char(';'));
    // hasBase lets the drop target ask whether a base is loaded; load sends a dropped file through
    // loadFile into the slot it names, as the open command would.
    const auto hasBase = [this] { return base_ != nullptr; };
    const auto load = [this](DropSlot slot, const QString& path) {
        if (slot == DropSlot::Base)
            loadFile(base_, Label1, Image1, path);
        else
            loadFile(watermark_, Label2, Image2, path);
    };
    // The watched widgets are the window and the first two boxes, not the result box.
    new PictureDrop({this, Image1, Image2}, pictures, hasBase, load);
}

void TAppForm::FormCreate() {
    // Reads product, company and version from exePath_'s version block into the shared AppProduct,
    // AppVersion and AppName. The about box and the help address read these later.
    TEXEVersionData data;
    GetEXEVersionData(exePath_, data);
    AppProduct = data.ProductName;
    const QString company = data.CompanyName;
    AppVersion = formatVersionNumber(GetFileVersionNumber(exePath_));
    // For company "X" and product "Y", the name and title are "X - Y".
    AppName = company + QStringLiteral(" - ") + AppProduct;
    setWindowTitle(AppName);
}

QString TAppForm::helpAddress(const QString& product) {
    QString name;
    // Only ASCII A to Z are lowered and only the plain space becomes "-"; every other character is
    // kept, so "My Tool 2" gives makerPage("/help/my-tool-2/").
    for (QChar c : product) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
        else if (c == QLatin1Char(' '))
            c = QLatin1Char('-');
        name += c;
    }
    return makerPage(QStringLiteral("/help/") + name + QLatin1Char('/'));
}

void TAppForm::Help2Click() {
    platform().openUrl(helpAddress(AppProduct));
}

void TAppForm::Label3Click() {
    platform().openUrl(makerPage(QStringLiteral("/")));
}

void TAppForm::Exit1Click() {
    // Ends the application's event loop with code 0.
    QCoreApplication::exit(0);
}

void TAppForm::LoadImage1Click() {
    // The click runs the button's handler through its clicked signal, so the menu and the button
    // share one path.
    BitBtn1->click();
}

void TAppForm::LoadWatermark1Click() {
    BitBtn2->click();
}

void TAppForm::BitBtn4Click() {
    // A fresh window for each opening; it frees itself when it closes.
    auto* box = new TAboutBox(this);
    box->exec();
}

void TAppForm::SendFeedback1Click() {
    BitBtn5Click();
}

void TAppForm::About1Click() {
    BitBtn4Click();
}

void TAppForm::createDialogs() {
    std::vector<FileFilter> kinds;
    // Each kind of picture becomes one filter, with its label and pattern.
    for (const KindFilter& filter : kindFilters())
        kinds.push_back({filter.label, filter.pattern});
    const QString all = allKindsPattern();
    // The open dialog lists "All (...)" with every kind's pattern first, then each kind; the save
    // dialog lists the kinds alone. createDropTarget depends on "All" being first.
    OpenPictureDialog1.filters = {{QStringLiteral("All (") + all + QLatin1Char(')'), all}};
    OpenPictureDialog1.filters.insert(OpenPictureDialog1.filters.end(), kinds.begin(), kinds.end());
    OpenPictureDialog1.defaultSuffix = QStringLiteral("png");
    SavePictureDialog1.filters = kinds;
    SavePictureDialog1.defaultSuffix = QStringLiteral("png");
    SavePictureDialog1.confirmOverwrite = false;
}

const Picture* TAppForm::resultPicture() const {
    return result_.get();
}

bool TAppForm::bothLoaded() const {
    // A slot counts as loaded once its label shows a path; loadFile sets the text only after a
    // load succeeds.
    const QString none = QStringLiteral("[None]");
    return Label1->text() != none && Label2->text() != none;
}

void TAppForm::loadSlot(std::unique_ptr<Picture>& slot, QLabel* label, PictureBox* box) {
    // A cancelled dialog gives no path and changes nothing.
    if (const std::optional<QString> path = platform().openFileName(this, OpenPictureDialog1))
        loadFile(slot, label, box, *path);
}

void TAppForm::loadFile(std::unique_ptr<Picture>& slot, QLabel* label, PictureBox* box,
                        const QString& path) {
    // A failed load raises here and leaves the slot, its label and the result alone.
    std::unique_ptr<Picture> picture = loadPicture(path);
    // The box gets the new pointer before the slot takes ownership. The move keeps the object in
    // place, so that pointer stays good, and the old picture, freed by the assignment, is no
    // longer shown.
    box->setPicture(picture.get());
    label->setToolTip(nameHint(path, *picture));
    slot = std::move(picture);
    label->setText(path);
    fitToText(label);
    // With one slot still empty, only the picture is shown; the result waits for both.
    if (bothLoaded())
        AlphaBlendYap();
}

void TAppForm::BitBtn1Click() {
    loadSlot(base_, Label1, Image1);
}

void TAppForm::BitBtn2Click() {
    loadSlot(watermark_, Label2, Image2);
}

void TAppForm::setResult(std::unique_ptr<BitmapPicture> result) {
    // Same order as in loadFile: the box holds the new result before the old one is freed; a null
    // result empties the box.
    Image3->setPicture(result.get());
    result_ = std::move(result);
    Q_EMIT resultChanged();
}

void TAppForm::AlphaBlendYap() {
    // The old result goes first, so a refused or failed composition leaves no stale result behind.
    setResult(nullptr);
    // The work bitmaps live only inside composeResult and are released on
    // every way out; the base's becomes the result.
    try {
        // composeResult takes the track bar's value as the watermark's weight.
        setResult(std::make_unique<BitmapPicture>(
            composeResult(*base_, *watermark_, TrackBar1->value())));
    } catch (const WatermarkTooLarge& refusal) {
        platform().messageBox(QApplication::activeWindow(), refusal.message(),
                              QStringLiteral("Warning"), MessageIcon::Warning);
        // On refusal result_ stays empty, and BitBtn3Click checks for that before saving.
        return;
    }
    BitBtn3->show();
}

void TAppForm::TrackBar1Change() {
    if (bothLoaded())
        AlphaBlendYap();
}

void TAppForm::BitBtn3Click() {
    const std::optional<QString> path = platform().saveFileName(this, SavePictureDialog1);
    // Nothing is written when the dialog is cancelled or no result exists.
    if (!path || !result_)
        return;
    // The result's bitmap is written by the BMP writer.
    saveBmp(result_->bitmap(), *path);
}

void TAppForm::BitBtn5Click() {
    // A fresh window for each opening, owned by the application; it frees
    // itself when it closes.
    auto* feedback = new TFeedbackForm();
    feedback->exec();
}

void TAppForm::TimerCheckerTimer() {
    // CheckerStarted makes the launch happen once: the first tick starts the check and returns.
    if (CheckerStarted == 0) {
        CheckerStarted = 1;
        TChecker::launch();
        return;
    }
    // Until the check is done, each tick just returns with the timer still running; the load uses
    // acquire order.
    if (!CheckDone.load(std::memory_order_acquire))
        return;
    // Once the check is done, the timer stops for good, and the menu item becomes usable and shows
    // the stored setting, 0 meaning off.
    TimerChecker->stop();
    UpdateNotifications1->setEnabled(true);
    if (ShowUpdateSetting == 0)
        UpdateNotifications1->setChecked(false);
    if (ShowNewVersion)
        new TNewVer(this); // shows itself on its first tick, frees itself when closed
}

void TAppForm::UpdateNotifications1Click() {
    // The item has already toggled its check mark; the stored switch follows it.
    if (SettingsKey* key = settingsKey())
        key->writeInteger(QStringLiteral("Settings"), QStringLiteral("ShowUpdate"),
                          UpdateNotifications1->isChecked() ? 1 : 0);
}

} // namespace tessaly
