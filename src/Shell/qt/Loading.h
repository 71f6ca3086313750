#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace kyr5 {

// The start-up splash: waits for the first device search, lists what it found and connects
// the detector when exactly one detector was found; otherwise the user may pick a device
// and press connect, and the splash closes by itself after 10 seconds.
class TLoading final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTickMs = 1000;
    static constexpr int kWatchdogMs = 10000;

    struct TSearch {
        // True once the first search has ended.
        std::function<bool()> HasEnded;
        // The names of every device found.
        std::function<std::vector<std::string>()> FoundNames;
        // Connects the named device on its connection (the detector's or the laser's).
        std::function<void(const std::string& name)> Connect;
    };

    explicit TLoading(QWidget* parent = nullptr);

    // Hands over the search; the splash starts watching it (at once and then every second).
    void CreateTimer(TSearch search);
    // Shows the splash modally until it closes; returns the dialog's result.
    int Run();
    bool IsWatchdogRunning() const;
    bool IsFinished() const { return FFinished; }

    void done(int result) override;

private:
    void Tick();
    void ConnectClicked();
    void Spin();

    TSearch FSearch;
    QListWidget* FList;
    QPushButton* FConnect;
    QLabel* FSpinner;
    QTimer* FTimer;
    QTimer* FWatchdog;
    QTimer* FAnimation;
    int FSpinStep = 0;
    bool FFinished = false;
};

} // namespace kyr5
