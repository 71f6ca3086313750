/*
 * Keeps one frame log, shared by the detector and laser devices, for as long as this view exists,
 * and shows it on demand. Ticking ShowFrames turns collection on and subscribes FWatch to the log;
 * each notification only requests a coalesced redraw, and Redraw rebuilds the list and the
 * raw-value labels from snapshots. A device change on the selector also requests a redraw, so the
 * raw words switch to the chosen device. The destructor stops watching and collecting, then
 * detaches the log from both devices.
 */
#include "Shell/qt/ServiceSendFrameView.h"

#include <cmath>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "Common/Format.h"
#include "Common/qt/CoalescedRedraw.h"
#include "Device/2D.h"
#include "Shell/qt/ServiceDeviceSelector.h"

namespace kyr5 {

// FWatch captures the FRedraw pointer rather than this; FRedraw is declared before FWatch, so it
// already exists when the lambda is built.
TServiceSendFrameView::TServiceSendFrameView(const TServiceContext& context, QWidget* parent)
    : QGroupBox(parent), ShowFrames(new QCheckBox(this)), ClearFrames(new QPushButton(this)),
      lstFrames(new QListWidget(this)), lblFPS(new QLabel(QStringLiteral("FPS: 0"), this)),
      FContext(context), FTexts(*context.Lang), FFrameLog(std::make_shared<TSTDFrameContainer>()),
      FRedraw(new TCoalescedRedraw([this] { Redraw(); }, this)),
      FWatch([redraw = FRedraw](TObject*) { redraw->Request(); }) {
    setObjectName(QStringLiteral("grpFrames"));
    ShowFrames->setObjectName(QStringLiteral("ShowFrames"));
    ClearFrames->setObjectName(QStringLiteral("ClearFrames"));
    lstFrames->setObjectName(QStringLiteral("lstFrames"));
    lblFPS->setObjectName(QStringLiteral("lblFPS"));
    FTexts.Caption(this, "ServiceFrames", "Frames");
    FTexts.Caption(ShowFrames, "ShowFrames", "Show frames");
    FTexts.Caption(ClearFrames, "ClearFrames", "Clear frames");
    FTexts.Accessible(lstFrames, "ReceivedFrames", "Received frames");
    FTexts.Accessible(lblFPS, "FrameRate", "Frame rate");
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    lstFrames->setFont(mono);

    auto* layout = new QGridLayout(this);
    layout->addWidget(ShowFrames, 0, 0);
    layout->addWidget(ClearFrames, 0, 1);
    layout->addWidget(lblFPS, 0, 2);
    layout->addWidget(lstFrames, 1, 0, 1, 3);
    static const char* const kDataKeys[] = {"Data1", "Data2", "Data3", "Data4"};
    // Worked through: Data1 to Data3 (i = 0 to 2) take caption row 2 and value row 3 in columns 0
    // to 2; Data4 (i = 3) takes rows 4 and 5 in column 0, leaving columns 1 and 2 to the floats.
    // These captions are fixed and are not registered with FTexts.
    for (std::size_t i = 0; i < lblData.size(); ++i) {
        auto* caption = new QLabel(QString::fromLatin1(kDataKeys[i]), this);
        lblData[i] = new QLabel(QStringLiteral("0"), this);
        lblData[i]->setObjectName(QStringLiteral("lblData%1").arg(i + 1));
        lblData[i]->setAccessibleName(caption->text());
        // Three to a row: Data1 to Data3, then Data4 and the two floats.
        layout->addWidget(caption, 2 + static_cast<int>(i / 3) * 2, static_cast<int>(i % 3));
        layout->addWidget(lblData[i], 3 + static_cast<int>(i / 3) * 2, static_cast<int>(i % 3));
    }
    for (std::size_t i = 0; i < lblFloat.size(); ++i) {
        auto* caption = new QLabel(QStringLiteral("Float%1").arg(i + 1), this);
        lblFloat[i] = new QLabel(QStringLiteral("0"), this);
        lblFloat[i]->setObjectName(QStringLiteral("lblFloat%1").arg(i + 1));
        lblFloat[i]->setAccessibleName(caption->text());
        layout->addWidget(caption, 4, 1 + static_cast<int>(i));
        layout->addWidget(lblFloat[i], 5, 1 + static_cast<int>(i));
    }
    layout->setRowStretch(1, 1);

    // Both devices write into the same log, so the list holds frames from both.
    context.Selector->Detector().SetFrameLog(FFrameLog);
    context.Selector->Laser().SetFrameLog(FFrameLog);
    connect(ShowFrames, &QCheckBox::toggled, this, &TServiceSendFrameView::SetShowFrames);
    connect(ClearFrames, &QPushButton::clicked, this, [this] {
        // Both the list and the log are cleared; clearing only the list would let the next redraw
        // bring the old lines back.
        lstFrames->clear();
        FFrameLog->ClearFrames();
    });
    // The raw words shown are the chosen device's.
    connect(context.Selector, &TServiceDeviceSelector::Changed, FRedraw,
            &TCoalescedRedraw::Request);
}

TServiceSendFrameView::~TServiceSendFrameView() {
    // Stops notifications first, then collection, and finally detaches the log, so neither device
    // is left holding this view's log.
    FWatch.Watch({});
    FFrameLog->SetCollectFrames(false);
    FContext.Selector->Detector().SetFrameLog(nullptr);
    FContext.Selector->Laser().SetFrameLog(nullptr);
}

void TServiceSendFrameView::SetShowFrames(bool show) {
    FShowFrames = show;
    // Collection and watching switch together; when switched off, the list keeps its last content
    // because Redraw returns early.
    FFrameLog->SetCollectFrames(show);
    FWatch.Watch(show ? std::vector<TSubject*>{FFrameLog.get()} : std::vector<TSubject*>{});
}

void TServiceSendFrameView::Redraw() {
    // Requests that arrive while the view is hidden or switched off are dropped; nothing redraws
    // until the next request.
    if (!FShowFrames || !isVisible()) {
        return;
    }
    // The list is rebuilt from the log's current lines on every redraw, and the last row is
    // selected so the newest frame stays in view.
    lstFrames->clear();
    for (const std::string& line : FFrameLog->GetFrameList()) {
        lstFrames->addItem(QString::fromStdString(line));
    }
    if (lstFrames->count() > 0) {
        lstFrames->setCurrentRow(lstFrames->count() - 1);
    }
    const TGlobalDataValues raw = FContext.Selector->Device().FGlobalData.Snapshot();
    const std::array<std::uint16_t, 4> words = {raw.FData1, raw.FData2, raw.FData3, raw.FData4};
    for (std::size_t i = 0; i < words.size(); ++i) {
        lblData[i]->setText(QString::fromStdString(Format("%d", words[i])));
    }
    const std::array<float, 2> floats = {raw.FFloatData1, raw.FFloatData2};
    for (std::size_t i = 0; i < floats.size(); ++i) {
        // A word pair that is no number leaves the label as it was.
        if (!std::isnan(floats[i])) {
            lblFloat[i]->setText(QString::fromStdString(Format("%.5f", floats[i])));
        }
    }
    // "%f" gives six decimals: a rate of 24.5 shows as "FPS: 24.500000".
    lblFPS->setText(QString::fromStdString(Format("FPS: %f", FFrameLog->GetFPS())));
}

} // namespace kyr5
