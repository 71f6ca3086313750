#include "Shell/qt/MethodChoiceFrame.h"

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
constexpr int kCheckIntervalMs = 1000;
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
    // The ball-bar method has no page of its own yet: the button exists, hidden.
    btnBallBar = MakeButton(FMethodPanel, "btnBallBar", QStringLiteral("Ball bar"),
                            static_cast<int>(K::BallBar), {});
    btnBallBar->hide();
    for (QToolButton* button : {btnAxial, btnStraightness, btnSquareness, btnBallBar}) {
        button->setFixedSize(kLargeButton, kLargeButton);
    }
    CircularButton->setFixedSize(kSmallButton, kSmallButton);
    BuildBottomRow();

    connect(ConnectionCheckTimer, &QTimer::timeout, this,
            &TMethodChoiceFrame::UpdateBluetoothPicture);
    if (FHandlers.Translate) {
        FHandlers.Translate(this);
    }
}

QToolButton* TMethodChoiceFrame::MakeButton(QWidget* parent, const char* name,
                                            const QString& caption, int iconKind,
                                            const std::function<void()>& handler) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setIcon(TIcons::Icon(static_cast<TIcons::TKind>(iconKind)));
    button->setIconSize(QSize(64, 64));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setProperty("methodButton", true);
    button->setCursor(Qt::PointingHandCursor);
    if (handler) {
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
    for (QToolButton* button : {exit, settings, BluetoothConnect, beam}) {
        // Exit and settings are square; the other two are wider for their captions.
        const bool square = button == exit || button == settings;
        button->setFixedSize(square ? kSmallButton : kLargeButton, kSmallButton);
        button->setIconSize(QSize(48, 48));
        button->setProperty("smallButton", true);
        row->addWidget(button);
    }
    row->insertStretch(0, 1);
    row->addStretch(1);
    layout()->addWidget(panel);
}

void TMethodChoiceFrame::Init() {
    ConnectionCheckTimer->start(kCheckIntervalMs);
    UpdateBluetoothPicture();
    arrangeButtons();
}

void TMethodChoiceFrame::arrangeButtons() {
    const TMethodButtonLayout layout(FMethodPanel->width(), FMethodPanel->height(), 4);
    QToolButton* row[] = {btnAxial, btnStraightness, btnSquareness, live_measure_btn};
    for (int i = 0; i < 4; ++i) {
        row[i]->setFixedSize(layout.ButtonWidth(), TMethodButtonLayout::kButtonHeight);
        row[i]->move(layout.ButtonLeft(i), layout.Top());
    }
    // The comparison of two axial measurements sits centred under the row.
    CircularButton->move((FMethodPanel->width() - kSmallButton) / 2,
                         layout.Top() + TMethodButtonLayout::kButtonHeight + 30);
}

bool TMethodChoiceFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FMethodPanel && event->type() == QEvent::Resize) {
        arrangeButtons();
    }
    return QFrame::eventFilter(watched, event);
}

void TMethodChoiceFrame::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    if (FHandlers.Translate) {
        FHandlers.Translate(this);
    }
    UpdateBluetoothPicture();
}

void TMethodChoiceFrame::UpdateBluetoothPicture() {
    const bool connected = FHandlers.IsDetectorConnected && FHandlers.IsDetectorConnected();
    if (auto* waiting = findChild<QLabel*>(QStringLiteral("lblWaitingForConnection"))) {
        waiting->setVisible(!connected);
    }
    if (BluetoothConnect == nullptr || connected == FBluetoothShowsConnected) {
        return;
    }
    FBluetoothShowsConnected = connected;
    BluetoothConnect->setIcon(
        TIcons::Icon(connected ? TIcons::TKind::BluetoothConnected : TIcons::TKind::Bluetooth));
}

} // namespace kyr5
