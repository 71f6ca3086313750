/*
 * Builds the start page: a header with logo, title and a waiting label; a method panel with four
 * large buttons in a row and the co-axial and circular buttons below; and a bottom row of four
 * small buttons. A button's clicked signal is connected only when its handler is set. Sizing runs
 * on two paths. ApplyScale, on each frame resize, sizes the bottom row and btnBallBar from the
 * frame's height. arrangeButtons, run by an event filter on panel resizes, places the method
 * buttons from the panel's own size. Init must be called to start the one-second poll of
 * IsDetectorConnected, which drives the waiting label and the Bluetooth icon.
 */
#include "Shell/qt/MethodChoiceFrame.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Common/qt/Icons.h"
#include "Shell/MethodButtonLayout.h"

namespace kyr5 {

namespace {
constexpr int kLargeButton = 150;
constexpr int kSmallButton = 125;
constexpr int kMethodIcon = 64;
constexpr int kSmallIcon = 48;
constexpr int kCoAxialGap = 30;
constexpr int kCheckIntervalMs = 1000;
// The frame height the sizes above are drawn for; smaller and larger frames scale them, within
// limits that keep the buttons usable on a 1280 x 720 screen and in proportion on a large one.
constexpr double kDesignHeight = 816;
constexpr double kSmallestScale = 0.7;
constexpr double kLargestScale = 1.5;

// Rounds to the nearest pixel, halves away from zero: Scaled(125, 0.7) = lround(87.5) = 88.
int Scaled(int size, double scale) {
    return static_cast<int>(std::lround(size * scale));
}
} // namespace

TMethodChoiceFrame::TMethodChoiceFrame(QWidget* parent, THandlers handlers)
    : QFrame(parent), FHandlers(std::move(handlers)), FMethodPanel(new QWidget(this)),
      ConnectionCheckTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("MethodChoiceFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);

    auto* header = new QHBoxLayout;
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imgLogoImage"));
    logo->setPixmap(TIcons::Pixmap(TIcons::TKind::Logo, 64, devicePixelRatioF()));
    auto* title = new QLabel(QStringLiteral("KYR 5"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    auto* waiting = new QLabel(QStringLiteral("Waiting for connection"), this);
    waiting->setObjectName(QStringLiteral("lblWaitingForConnection"));
    header->addWidget(logo);
    header->addSpacing(12);
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(waiting);
    layout->addLayout(header);

    FMethodPanel->setObjectName(QStringLiteral("pnlMeasurementMethodButtons"));
    // Resizes of the panel come through eventFilter, which reruns arrangeButtons; the panel has no
    // layout, so the buttons are placed by hand.
    FMethodPanel->installEventFilter(this);
    layout->addWidget(FMethodPanel, 1);

    using K = TIcons::TKind;
    btnAxial = MakeButton(FMethodPanel, "btnAxial", QStringLiteral("Axial"),
                          static_cast<int>(K::Axial), FHandlers.Axial);
    btnStraightness = MakeButton(FMethodPanel, "btnStraightness", QStringLiteral("Straightness"),
                                 static_cast<int>(K::Straightness), FHandlers.Straightness);
    btnSquareness = MakeButton(FMethodPanel, "btnSquareness", QStringLiteral("Squareness"),
                               static_cast<int>(K::Squareness), FHandlers.Squareness);
    live_measure_btn =
        MakeButton(FMethodPanel, "live_measure_btn", QStringLiteral("Live measurement"),
                   static_cast<int>(K::Live), FHandlers.Live);
    CircularButton = MakeButton(FMethodPanel, "CircularButton", QStringLiteral("Co-Axial"),
                                static_cast<int>(K::CoAxial), FHandlers.CoAxial);
    // The circular test (the machine drives the laser round a circle, as a ball bar checks it)
    // sits beside the comparison button; without a handler it stays hidden.
    btnBallBar = MakeButton(FMethodPanel, "btnBallBar", QStringLiteral("Circular"),
                            static_cast<int>(K::BallBar), FHandlers.Circular);
    // The visibility is set here once from whether a Circular handler exists; arrangeButtons reads
    // it back through isHidden to decide whether to centre one button or two.
    btnBallBar->setVisible(static_cast<bool>(FHandlers.Circular));
    BuildBottomRow();
    // ApplyScale also sizes btnBallBar, but arrangeButtons sizes it again from the panel whenever
    // the panel is resized.
    ApplyScale();

    connect(ConnectionCheckTimer, &QTimer::timeout, this,
            &TMethodChoiceFrame::UpdateBluetoothPicture);
    if (FHandlers.Translate) {
        // Runs after every button exists, so the translation can reach all of them.
        FHandlers.Translate(this);
    }
}

QToolButton* TMethodChoiceFrame::MakeButton(QWidget* parent, const char* name,
                                            const QString& caption, int iconKind,
                                            const std::function<void()>& handler) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setAccessibleName(caption);
    // iconKind travels as int and is cast back to TIcons::TKind here.
    button->setIcon(TIcons::Icon(static_cast<TIcons::TKind>(iconKind)));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setProperty("methodButton", true);
    button->setCursor(Qt::PointingHandCursor);
    if (handler) {
        // The handler is copied into the lambda, and this is the connection's context, so the
        // connection goes away with the frame.
        connect(button, &QToolButton::clicked, this, [handler] { handler(); });
    }
    return button;
}

void TMethodChoiceFrame::BuildBottomRow() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    using K = TIcons::TKind;
    auto* exit = MakeButton(panel, "btnExit", QStringLiteral("Exit"), static_cast<int>(K::Exit),
                            FHandlers.Exit);
    auto* settings = MakeButton(panel, "btnSettings", QStringLiteral("Settings"),
                                static_cast<int>(K::Settings), FHandlers.Settings);
    BluetoothConnect = MakeButton(panel, "BluetoothConnect", QStringLiteral("Bluetooth"),
                                  static_cast<int>(K::Bluetooth), FHandlers.Bluetooth);
    auto* beam = MakeButton(panel, "BeamControl3", QStringLiteral("Beam adjustment"),
                            static_cast<int>(K::BeamAdjustment), FHandlers.BeamAdjustment);
    // ApplyScale tells the buttons apart by object name, so these names must stay in step with it.
    FBottomRow = {exit, settings, BluetoothConnect, beam};
    for (QToolButton* button : FBottomRow) {
        button->setProperty("smallButton", true);
        row->addWidget(button);
    }
    // A stretch on each side centres the four buttons.
    row->insertStretch(0, 1);
    row->addStretch(1);
    // Added after the method panel, so the row sits at the bottom; layout() is the vertical layout
    // the constructor installed.
    layout()->addWidget(panel);
}

void TMethodChoiceFrame::Init() {
    // Until Init runs, the timer is stopped and the picture changes only in the constructor-free
    // paths: showEvent and direct calls.
    ConnectionCheckTimer->start(kCheckIntervalMs);
    UpdateBluetoothPicture();
    // The first call to arrangeButtons is made here; later ones follow panel resizes.
    arrangeButtons();
}

double TMethodChoiceFrame::Scale() const {
    // Ratio of frame height to 816, clamped: 600 px gives 0.735, 500 px gives 0.613, which becomes
    // 0.7, and 1400 px gives 1.5.
    return std::clamp(height() / kDesignHeight, kSmallestScale, kLargestScale);
}

void TMethodChoiceFrame::ApplyScale() {
    const double scale = Scale();
    for (QToolButton* button : FBottomRow) {
        // Exit and settings are square; the other two are wider for their captions.
        const bool square = button->objectName() == QLatin1String("btnExit") ||
                            button->objectName() == QLatin1String("btnSettings");
        // At scale 0.7, exit and settings become 88 x 88 and the other two 105 x 88, with 34 px
        // icons.
        button->setFixedSize(Scaled(square ? kSmallButton : kLargeButton, scale),
                             Scaled(kSmallButton, scale));
        button->setIconSize(QSize(Scaled(kSmallIcon, scale), Scaled(kSmallIcon, scale)));
    }
    btnBallBar->setFixedSize(Scaled(kLargeButton, scale), Scaled(kLargeButton, scale));
}

void TMethodChoiceFrame::arrangeButtons() {
    const int panelHeight = FMethodPanel->height();
    // TMethodButtonLayout supplies the width and left edge of each of the four buttons; heights
    // and the lower buttons are worked out here.
    const TMethodButtonLayout layout(FMethodPanel->width(), panelHeight, 4);
    // The row grows with a tall panel while the comparison button, with a gap above and
    // below, still fits under the centred row; it keeps its normal height while the panel
    // holds it with a button's height of room above and below, and shrinks only on a lower
    // panel.
    const double roomy =
        static_cast<double>(panelHeight) / (kLargeButton + 2 * (2 * kCoAxialGap + kSmallButton));
    const double normal =
        std::min(1.0, static_cast<double>(panelHeight) / (kLargeButton + 2 * kSmallButton));
    // For a 600 px panel: roomy = 600 / 520 = 1.154 and normal = min(1, 600 / 400) = 1, so the
    // scale is 1.154. That gives rowHeight 173, top 213 and icon 74. For a 300 px panel: roomy =
    // 0.577 and normal = 0.75, so the scale is 0.75.
    const double scale = std::clamp(std::max(roomy, normal), kSmallestScale, kLargestScale);
    // The row is never taller than the panel itself.
    const int rowHeight = std::min(Scaled(kLargeButton, scale), panelHeight);
    const int top = (panelHeight - rowHeight) / 2;
    const int icon = Scaled(kMethodIcon, scale);
    QToolButton* row[] = {btnAxial, btnStraightness, btnSquareness, live_measure_btn};
    for (int i = 0; i < 4; ++i) {
        row[i]->setFixedSize(layout.ButtonWidth(), rowHeight);
        row[i]->setIconSize(QSize(icon, icon));
        row[i]->move(layout.ButtonLeft(i), top);
    }
    // The comparison of two axial measurements sits centred under the row; on a low panel it
    // gives way rather than leave the panel.
    const int coAxialTop = top + rowHeight + Scaled(kCoAxialGap, scale);
    const int coAxialSize = std::max(
        0, std::min(Scaled(kSmallButton, scale), panelHeight - coAxialTop - kCoAxialGap / 2));
    CircularButton->setFixedSize(coAxialSize, coAxialSize);
    CircularButton->setIconSize(QSize(icon * 3 / 4, icon * 3 / 4));
    const bool circular = !btnBallBar->isHidden();
    // The gap between the pair is the unscaled kCoAxialGap; with size 144 both buttons together
    // span 318 px.
    const int pair = circular ? 2 * coAxialSize + kCoAxialGap : coAxialSize;
    const int left = (FMethodPanel->width() - pair) / 2;
    CircularButton->move(left, coAxialTop);
    btnBallBar->setFixedSize(coAxialSize, coAxialSize);
    btnBallBar->setIconSize(QSize(icon * 3 / 4, icon * 3 / 4));
    // btnBallBar is sized and moved even when hidden, so it is ready if it is shown.
    btnBallBar->move(left + coAxialSize + kCoAxialGap, coAxialTop);
}

void TMethodChoiceFrame::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // Only the frame-height sizes are redone here; the method row follows the panel's own resize
    // through eventFilter.
    ApplyScale();
}

bool TMethodChoiceFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FMethodPanel && event->type() == QEvent::Resize) {
        arrangeButtons();
    }
    // Always passes the event on, so the panel still gets its resize.
    return QFrame::eventFilter(watched, event);
}

void TMethodChoiceFrame::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    if (FHandlers.Translate) {
        FHandlers.Translate(this);
    }
    // Screen readers name each button as it reads.
    for (QToolButton* button : findChildren<QToolButton*>()) {
        // Accessible names were set from the untranslated captions in MakeButton; reading the text
        // again after Translate brings them in line.
        button->setAccessibleName(button->text());
    }
    UpdateBluetoothPicture();
}

void TMethodChoiceFrame::UpdateBluetoothPicture() {
    // Without an IsDetectorConnected handler, the detector always counts as disconnected.
    const bool connected = FHandlers.IsDetectorConnected && FHandlers.IsDetectorConnected();
    if (auto* waiting = findChild<QLabel*>(QStringLiteral("lblWaitingForConnection"))) {
        // The waiting label is found again by object name on each call, and it shows whenever
        // there is no connection.
        waiting->setVisible(!connected);
    }
    // The icon is replaced only on a change. FBluetoothShowsConnected starts false, which matches
    // the disconnected icon that MakeButton gave the button.
    if (BluetoothConnect == nullptr || connected == FBluetoothShowsConnected) {
        return;
    }
    FBluetoothShowsConnected = connected;
    BluetoothConnect->setIcon(
        TIcons::Icon(connected ? TIcons::TKind::BluetoothConnected : TIcons::TKind::Bluetooth));
}

} // namespace kyr5
