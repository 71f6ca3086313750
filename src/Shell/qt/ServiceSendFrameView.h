#pragma once

#include <array>
#include <memory>

#include <QGroupBox>

#include "Shell/qt/ServiceContext.h"
#include "Shell/qt/ServiceRecordWatch.h"
#include "Shell/qt/ServiceTexts.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kyr5 {

class TCoalescedRedraw;
class TSTDFrameContainer;

// The frame log of the service page: while "ShowFrames" is on, both devices' received
// frames are collected and the list shows the last lines with the newest selected, under
// it the chosen device's raw words and floats of its last frame and the smoothed frame
// rate. The log exists while this view does. Redraws at most 25 times a second.
class TServiceSendFrameView final : public QGroupBox {
    Q_OBJECT

public:
    TServiceSendFrameView(const TServiceContext& context, QWidget* parent = nullptr);
    ~TServiceSendFrameView() override;

    void Translate() { FTexts.Apply(); }

    QCheckBox* ShowFrames;
    QPushButton* ClearFrames;
    QListWidget* lstFrames;
    std::array<QLabel*, 4> lblData{};
    std::array<QLabel*, 2> lblFloat{};
    QLabel* lblFPS;

private:
    void SetShowFrames(bool show);
    void Redraw();

    TServiceContext FContext;
    TServiceTexts FTexts;
    std::shared_ptr<TSTDFrameContainer> FFrameLog;
    bool FShowFrames = false;
    TCoalescedRedraw* FRedraw;
    TServiceRecordWatch FWatch; // last: leaves the log before the rest goes
};

} // namespace kyr5
