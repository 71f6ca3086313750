#pragma once

#include <QGroupBox>

#include "Common/LivenessToken.h"
#include "Shell/qt/ServiceContext.h"
#include "Shell/qt/ServiceRecordWatch.h"
#include "Shell/qt/ServiceTexts.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kyr5 {

// Device parameters: the laser unit's laser power (written, or read back into the same
// field), the chosen device's sleep timeout, the link test with its counters and mean
// delay, the firmware version and the EEPROM dump ("test_eeprom.txt" on the desktop, shown
// here as it is written).
class TServiceParametersView final : public QGroupBox {
    Q_OBJECT

public:
    TServiceParametersView(const TServiceContext& context, QWidget* parent = nullptr);
    ~TServiceParametersView() override;

    void Translate() {
        FTexts.Apply();
        Show(); // the link-test line is a translated format
    }
    void Show();
    void ShowLaserCurrent();

    QSpinBox* edLaserPower;
    QPushButton* btnSendLaserCurrent;
    QPushButton* btnReadLaserCurrent;
    QSpinBox* edSleepTimeout;
    QPushButton* btnSendSleepTimeout;
    QPushButton* btnLinkTest;
    QPushButton* btnResetLinkTest;
    QLabel* lblLinkTest;
    QPushButton* btnFirmwareVersion;
    QLabel* lblFirmwareVersion;
    QPushButton* btnReadEeprom;
    QLabel* lblEeprom;
    QPlainTextEdit* txtEeprom;

private:
    void WatchSelected();
    void BuildLayout();
    void ConnectButtons();
    void ShowEeprom();

    TServiceContext FContext;
    TServiceTexts FTexts;
    TServiceRecordWatch FWatch;
    TLivenessToken FLiveness; // last: revoked before anything else goes
};

} // namespace kyr5
