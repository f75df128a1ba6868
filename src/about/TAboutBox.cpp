/*
 * Shows the about dialog: a fixed black window with an opaque panel in the middle that holds the
 * logo, the program icon, the name and version, an OK button, an Info button with a drop-down of
 * web pages and the license, and a link. Behind the panel, a rain of symbols falls on the window's
 * background. The rain's state lives in matrixState(). StartMatrix sizes its grid on the first
 * show, ResetMatrix reseeds it, and each timer tick steps it into outCanvas. The canvas reports
 * changed cells back through the constructor's callback as repaint requests, which paintEvent
 * serves. The window can be dragged by its background through an event filter.
 */
#include "about/TAboutBox.h"

#include "about/LicenseFile.h"
#include "about/PopupBelow.h"
#include "platform/AppIdentity.h"
#include "platform/ClickLabel.h"
#include "platform/Fonts.h"
#include "platform/MakerHost.h"
#include "platform/Platform.h"
#include "platform/WidgetNames.h"
#include "resources/Artwork.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace tessaly {

namespace {

// The fixed client size; the panel at 48,42, 350 by 291, leaves 48 pixels on each side
// (48+350+48=446), 42 above and 41 below (42+291+41=374).
constexpr int kClientWidth = 446;
constexpr int kClientHeight = 374;
// Milliseconds between rain steps, about twenty steps a second.
constexpr int kTimerInterval = 50;

// Changes one colour role on a copy of the widget's palette and sets it back, so the other roles
// stay as they were.
void setColour(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

// Makes a named push button with tahoma(16) as its font and the given caption colour.
QPushButton* button(QWidget* parent, const char* name, const QString& text, QRect geometry,
                    const QColor& textColour) {
    auto* b = named(new QPushButton(text, parent), name);
    b->setGeometry(geometry);
    b->setFont(tahoma(16));
    setColour(b, QPalette::ButtonText, textColour);
    return b;
}

} // namespace

// The canvas callback repaints only the cell it is given, not the whole window. The steps keep
// their order: controls first, since createMenu reads BitBtn2's caption and createConnections
// needs every widget and action; the window is centred once its fixed size is set; FormCreate
// comes last because it fills in controls that must already exist.
TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner), licenseFolder(QCoreApplication::applicationDirPath()),
      outCanvas([this](const QRect& cell) { update(cell); }) {
    setObjectName(QStringLiteral("AboutBox"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The canvas covers every pixel, so Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A tool window with only a title bar, a system menu and a close button: it has no minimise or
    // maximise button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setColour(this, QPalette::Window, Qt::black);
    setFont(tahoma(11));
    setFixedSize(kClientWidth, kClientHeight);
    createControls();
    createMenu();
    createConnections();
    // Centres on the primary screen's free area; with no screen the window keeps the place Qt
    // gives it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::createControls() {
    // An opaque child: the rain is drawn beneath it and never shows through.
    Panel1 = named(new QWidget(this), "Panel1");
    Panel1->setGeometry(48, 42, 350, 291);
    Panel1->setAutoFillBackground(true);
    setColour(Panel1, QPalette::Window, Qt::black);
    setColour(Panel1, QPalette::WindowText, Qt::white);
    Panel1->setFont(tahoma(11));

    Image2 = named(new QLabel(Panel1), "Image2", QStringLiteral("QUARNEL Software logo"));
    Image2->setGeometry(3, 3, 344, 105);
    // The logo is stretched to fill the 344 by 105 label, whatever its own size.
    Image2->setPixmap(makerLogo());
    Image2->setScaledContents(true);

    Bevel1 = named(new QFrame(Panel1), "Bevel1");
    // The bevel sits one pixel outside the 32-pixel icon on every side (9,122 and 34 wide against
    // 10,123 and 32 wide), so it frames the icon.
    Bevel1->setGeometry(9, 122, 34, 34);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Image1 = named(new QLabel(Panel1), "Image1", QStringLiteral("Program icon"));
    Image1->setGeometry(10, 123, 32, 32);
    Image1->setAlignment(Qt::AlignCenter);

    Label2 = named(new QLabel(Panel1), "Label2");
    Label2->setGeometry(49, 122, 290, 40);
    Label2->setFont(tahoma(16));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so a product name or version containing markup is shown as typed.
    Label2->setTextFormat(Qt::PlainText);

    BitBtn1 = button(Panel1, "BitBtn1", QStringLiteral("OK"), {49, 224, 122, 33}, Qt::black);
    BitBtn2 = button(Panel1, "BitBtn2", QStringLiteral("Info"), {177, 224, 122, 33}, Qt::white);
    // A dark face, so that the white caption reads on it.
    setColour(BitBtn2, QPalette::Button, QColor(48, 48, 48));
    BitBtn2->setIcon(artPixmap(Art::Arrow, 16));
    BitBtn2->setIconSize(QSize(16, 16));
    // Lays the arrow out on the right of the caption.
    BitBtn2->setLayoutDirection(Qt::RightToLeft);

    Label5 = named(new ClickLabel(makerHost(), Panel1), "Label5");
    Label5->setGeometry(3, 275, 344, 13);
    QFont linkFont(QStringLiteral("MS Sans Serif"));
    linkFont.setPixelSize(11);
    linkFont.setUnderline(true);
    Label5->setFont(linkFont);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setTextFormat(Qt::PlainText);
    // The link's green text; its tooltip names the page that Label5Click opens.
    setColour(Label5, QPalette::WindowText, QColor(0, 255, 0));
    Label5->setCursor(Qt::PointingHandCursor);
    Label5->setToolTip(makerPage(QStringLiteral("/")));

    // The timer is only made here; StartMatrix starts it on the first show, so no step runs before
    // the grid has a size.
    tmTimer = new QTimer(this);
    tmTimer->setObjectName(QStringLiteral("tmTimer"));
    tmTimer->setInterval(kTimerInterval);

    QWidget::setTabOrder(BitBtn1, BitBtn2);
    BitBtn1->setFocus();
}

void TAboutBox::createMenu() {
    // The menu that drops from the Info button is announced by the button's name.
    PopupMenu1 = named(new QMenu(this), "PopupMenu1", BitBtn2->text());
    // Adds an entry to the popup and gives it an object name, like the window's other components.
    auto item = [this](const char* name, const QString& text) {
        QAction* a = PopupMenu1->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    Credits1 = item("Credits1", QStringLiteral("Credits..."));
    Howtouninstall1 = item("Howtouninstall1", QStringLiteral("How to uninstall..."));
    LicensePrivacyPolicy1 = item("LicensePrivacyPolicy1", QStringLiteral("License..."));
}

void TAboutBox::createConnections() {
    connect(tmTimer, &QTimer::timeout, this, &TAboutBox::tmTimerTimer);
    connect(BitBtn1, &QPushButton::clicked, this, &TAboutBox::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TAboutBox::BitBtn2Click);
    connect(Label5, &ClickLabel::clicked, this, &TAboutBox::Label5Click);
    connect(Credits1, &QAction::triggered, this, &TAboutBox::Credits1Click);
    connect(Howtouninstall1, &QAction::triggered, this, &TAboutBox::Howtouninstall1Click);
    connect(LicensePrivacyPolicy1, &QAction::triggered, this,
            &TAboutBox::LicensePrivacyPolicy1Click);
    // The filter sees mouse events of the dialog and of these background widgets only; the
    // buttons, the link and the bevel are not watched.
    for (QWidget* w : {static_cast<QWidget*>(this), Panel1, static_cast<QWidget*>(Image1),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(Image2)})
        w->installEventFilter(this);
}

void TAboutBox::FormCreate() {
    // Sets the characters the rain draws from, in the state that SeedDrops and StepMatrix are
    // given.
    matrixState().symbols = QStringLiteral("qoz");
    // The rain starts when the window is first shown (showEvent): only then is
    // its frame, and so its outer size, known.
    setWindowTitle(QStringLiteral("About ") + AppProduct);
    // AppProduct and AppVersion are read as they stand when the box is made; the main window's
    // FormCreate sets them.
    setWindowIcon(artIcon(Art::AppIcon));
    Image1->setPixmap(artPixmap(Art::AppIcon, 32));
    Label2->setText(AppProduct + QLatin1Char(' ') + AppVersion);
}

// Runs once, from the first showEvent: it marks the rain as started so ResetMatrix stops ignoring
// calls, takes the window size, seeds the grid and starts the timer.
void TAboutBox::StartMatrix() {
    matrixState().frameCount = 0;
    started_ = true;
    // frameGeometry includes the title bar and borders, so the grid is sized to the outer window,
    // not to the client area that size() gives.
    bitmapWidth = frameGeometry().width();
    bitmapHeight = frameGeometry().height();
    ResetMatrix();
    tmTimer->start(kTimerInterval);
}

// Clears the canvas and seeds anew, keeping the dimensions taken at the start.
void TAboutBox::ResetMatrix() {
    if (!started_)
        return;
    // The canvas takes the client area's size; the whole window is repainted so that no old drops
    // remain.
    outCanvas.clear(size());
    update();
    charWidth = MatrixImage::CharWidth;
    charHeight = MatrixImage::CharHeight;
    // Integer division drops a partial cell: with, say, a width of 462 and cells 10 wide, the grid
    // has 46 columns.
    matrixWidth = bitmapWidth / charWidth;
    matrixHeight = bitmapHeight / charHeight;
    // random_ is also the generator StepMatrix uses, so seeding and stepping draw from one
    // sequence.
    SeedDrops(matrixState(), matrixWidth, matrixHeight, random_);
}

void TAboutBox::tmTimerTimer() {
    // Advances the drops one step within matrixHeight rows, drawing into the canvas; endTick
    // closes the step.
    StepMatrix(matrixState(), matrixHeight, random_, outCanvas);
    outCanvas.endTick();
}

void TAboutBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The black fill covers any part the canvas image leaves bare, such as before the rain starts.
    // It is needed because, with the opaque-paint attribute, Qt clears nothing first.
    painter.fillRect(event->rect(), Qt::black);
    // Source and target rectangles are the same, so the canvas is copied pixel for pixel with no
    // scaling.
    painter.drawImage(event->rect(), outCanvas.image(), event->rect());
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show starts the rain; a later show after hiding leaves it as it was.
    if (!started_)
        StartMatrix();
}

void TAboutBox::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Before the first show, ResetMatrix's guard ignores this; after it, any resize reseeds the
    // rain.
    ResetMatrix();
}

void TAboutBox::BitBtn1Click() {
    accept();
}

void TAboutBox::BitBtn2Click() {
    // Drops the popup below the Info button through the menuPopper helper.
    menuPopper().PopupBelow(*BitBtn2, *PopupMenu1);
}

void TAboutBox::Label5Click() {
    platform().openUrl(makerPage(QStringLiteral("/")));
}

void TAboutBox::Credits1Click() {
    platform().openUrl(makerPage(QStringLiteral("/blog/credits/")));
}

void TAboutBox::Howtouninstall1Click() {
    platform().openUrl(makerPage(QStringLiteral("/blog/how-to-uninstall-quarnel-software/")));
}

void TAboutBox::LicensePrivacyPolicy1Click() {
    // findLicenseFile is given the program's own folder, taken in the constructor; an empty path
    // means nothing was found, and an error box is shown instead.
    const QString path = findLicenseFile(licenseFolder);
    if (!path.isEmpty())
        platform().openTextFile(path);
    else
        platform().messageBox(this, QStringLiteral("File not found!"), QStringLiteral("License"),
                              MessageIcon::Error);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    // Only widgets take part in dragging; a drag event that is handled is consumed, and everything
    // else goes on to the default filter.
    if (watched->isWidgetType() && dragEvent(static_cast<QWidget*>(watched), event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// The watched widgets are the window's background. A press that reaches one
// of them from a child that is not (the link, the buttons, the bevel) starts
// no drag.
bool TAboutBox::dragEvent(QWidget* watched, QEvent* event) {
    // Only the four mouse event types matter; any other event passes untouched.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint screen = mouse->globalPosition().toPoint();
    // A release ends any drag and is passed on, not consumed.
    if (type == QEvent::MouseButtonRelease) {
        dragging = false;
        return false;
    }
    if (type == QEvent::MouseMove) {
        if (!dragging)
            return false;
        // dx and dy hold the last global cursor point, not a difference. The window moves by the
        // cursor's travel since the last event: from (100,200) to (105,198) it moves 5 right and 2
        // up. The new point then becomes the reference.
        move(pos() + QPoint(screen.x() - dx, screen.y() - dy));
        dx = screen.x();
        dy = screen.y();
        return true;
    }
    // A right press, or a press on a child of the watched widget, starts nothing; position() is in
    // the watched widget's own coordinates, as childAt needs.
    if (mouse->button() == Qt::RightButton || watched->childAt(mouse->position().toPoint()))
        return false;
    // A left or middle press, or a double click, on bare background starts the drag and is
    // consumed.
    dragging = true;
    dx = screen.x();
    dy = screen.y();
    return true;
}

} // namespace tessaly
