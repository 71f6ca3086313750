/*
 * Builds the live measurement page and mirrors TLiveMeasure's screen state into its widgets.
 * Button clicks and track bar moves go straight to TLiveMeasure. TLiveMeasure reports changes
 * through the context's Changed callback, which only requests a coalesced redraw. Draw then copies
 * each screen field into the labels and button states. The readout font is refitted only when the
 * X or Y text changes or the page is resized.
 */
#include "Axial/qt/Measure.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "Common/qt/CoalescedRedraw.h"
#include "Lang/qt/QtTranslatable.h"

namespace kyr5 {

namespace {

// Creates a button with a Latin-1 object name and a UTF-8 caption and accessible name. With toggle
// set the button is checkable, so it can show a held state.
QPushButton* Button(const char* name, const char* caption, const char* accessible, bool toggle,
                    QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(QString::fromUtf8(accessible));
    button->setCheckable(toggle);
    return button;
}

// The label's accessible name is its object name.
QLabel* Label(const char* name, const char* caption, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(QString::fromLatin1(name));
    return label;
}

// Sets the checked state from the screen with the button's signals blocked, so mirroring the state
// does not emit toggled back into the page.
void SetChecked(QPushButton* button, bool down) {
    const QSignalBlocker block(button);
    button->setChecked(down);
}

} // namespace

// The readout's font grows with the page up to this size (pixels).
constexpr int kReadoutMaxFont = 96;
constexpr int kReadoutMinFont = 12;
constexpr int kTrackBarMax = 1000; // tenths of a micrometre

TMeasure::TMeasure(TLiveMeasure::TContext context, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Measure"));
    Build();
    if (context.Lang != nullptr) {
        TQtTranslatable::Translate(*context.Lang, this);
    }
    FFontLabelScaler.init(kReadoutMinFont, kReadoutMaxFont);
    FRedraw = new TCoalescedRedraw([this] { Draw(); }, this);
    // Changed is replaced before the context moves into TLiveMeasure, so every change notice
    // becomes a redraw request on this page. The lambda captures the redraw object, not this.
    context.Changed = [redraw = FRedraw] { redraw->Request(); };
    FLive = std::make_unique<TLiveMeasure>(std::move(context));

    connect(btn1, &QPushButton::clicked, this, [this] { FLive->btn1Click(); });
    connect(btn2, &QPushButton::clicked, this, [this] { FLive->btn2Click(); });
    connect(StartCircleMeasurmentButton, &QPushButton::clicked, this,
            [this] { FLive->StartCircleMeasurmentButtonClick(); });
    connect(CircleRelatedPosSpeedButton1, &QPushButton::clicked, this,
            [this] { FLive->CircleRelatedPosButton1Click(); });
    connect(TrackBar1, &QSlider::valueChanged, this,
            [this](int position) { FLive->TrackBar1Change(position); });
    // Draws once now, so the widgets show the initial screen instead of their build-time captions.
    Draw();
}

TMeasure::~TMeasure() {
    // FLive is reset in the body, so it is gone before the QWidget base deletes the child widgets.
    FLive.reset();
}

void TMeasure::Build() {
    lbl1 = Label("lbl1", "X: NaN", this);
    lbl2 = Label("lbl2", "Y: NaN", this);
    btn1 = Button("btn1", "0", "Zero X", true, this);
    btn2 = Button("btn2", "0", "Zero Y", true, this);
    StartCircleMeasurmentButton =
        Button("StartCircleMeasurmentButton", "Start", "Start circle measurement", true, this);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setAccessibleName(QStringLiteral("Bound"));
    TrackBar1->setRange(0, kTrackBarMax);
    // The slider starts at TLiveMeasure's initial position. The valueChanged connection is made
    // later, in the constructor, so this value is not reported as a change.
    TrackBar1->setValue(TLiveMeasure::kInitialTrackBarPosition);
    BoundValueViewButton = Label("BoundValueViewButton", "Bound:", this);
    CircleRelatedPosSpeedButton1 =
        Button("CircleRelatedPosSpeedButton1", "Relative to circle position",
               "Relative to circle position", true, this);
    CircleCenterResult = Label("CircleCenterResult", "Please start measure.", this);
    FrezzedPos = Label("FrezzedPos", "", this);
    lblState = Label("lblState", "", this);
    lblState->setAccessibleName(QStringLiteral("State"));
    lblState->setStyleSheet(QStringLiteral("color: #c00000;"));
    // The zero buttons are fixed at 64 by 64 pixels, while the two readouts expand and share a
    // stretch of 3 in the page layout, giving the font scaler room to grow.
    for (QPushButton* zero : {btn1, btn2}) {
        zero->setFixedSize(64, 64);
    }
    for (QLabel* readout : {lbl1, lbl2}) {
        readout->setMinimumHeight(80);
        readout->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    QFont large = CircleCenterResult->font();
    large.setPointSize(large.pointSize() + 6);
    CircleCenterResult->setFont(large);
    FrezzedPos->setFont(large);
    lblState->setFont(large);

    auto* readout = new QGridLayout;
    readout->addWidget(lbl1, 0, 0);
    readout->addWidget(btn1, 0, 1, Qt::AlignVCenter);
    readout->addWidget(lbl2, 1, 0);
    readout->addWidget(btn2, 1, 1, Qt::AlignVCenter);
    auto* bound = new QHBoxLayout;
    bound->addWidget(BoundValueViewButton);
    bound->addWidget(TrackBar1, 1);
    auto* circle = new QHBoxLayout;
    circle->addWidget(StartCircleMeasurmentButton);
    circle->addWidget(CircleRelatedPosSpeedButton1);
    circle->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(lblState);
    layout->addLayout(readout, 3);
    layout->addLayout(bound);
    layout->addLayout(circle);
    layout->addWidget(CircleCenterResult);
    layout->addWidget(FrezzedPos);
    layout->addStretch(1);
}

void TMeasure::Draw() {
    // Does nothing without FLive, such as after the destructor's reset.
    if (!FLive) {
        return;
    }
    const TLiveMeasureScreen& screen = FLive->Screen();
    // Compared before the texts are set, so a readout that goes from X: NaN to a number triggers a
    // refit, while unchanged text skips the font fit.
    const bool readoutChanged = lbl1->text() != QString::fromStdString(screen.XText) ||
                                lbl2->text() != QString::fromStdString(screen.YText);
    lbl1->setText(QString::fromStdString(screen.XText));
    lbl2->setText(QString::fromStdString(screen.YText));
    // CircleCenterResult keeps its last text while the screen gives no result.
    if (screen.CircleCenterResult) {
        CircleCenterResult->setText(QString::fromStdString(*screen.CircleCenterResult));
    }
    FrezzedPos->setText(QString::fromStdString(screen.FrezzedPos));
    lblState->setText(QString::fromStdString(screen.State));
    BoundValueViewButton->setText(QString::fromStdString(screen.Bound));
    SetChecked(StartCircleMeasurmentButton, screen.StartDown);
    SetChecked(btn1, screen.XZeroDown);
    SetChecked(btn2, screen.YZeroDown);
    btn1->setEnabled(screen.ZeroButtonsEnabled);
    btn2->setEnabled(screen.ZeroButtonsEnabled);
    SetChecked(CircleRelatedPosSpeedButton1, screen.RelativeDown);
    if (readoutChanged) {
        FitReadout();
    }
}

void TMeasure::FitReadout() {
    // Fits one font size across both readouts together.
    FFontLabelScaler.calculateFittedFontSize({lbl1, lbl2}, 1);
}

void TMeasure::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitReadout();
}

} // namespace kyr5
