#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QFrame>

#include "Common/LivenessToken.h"
#include "Common/Subject.h"
#include "Files/FileDialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kyr5 {

class TConnection;
class TFirmwareUpdater;
class TLang;
class TMainLoop;

// The service page that replaces a device's firmware from an Intel HEX file: file choice,
// processor 0 or 1, progress, result and duration. The update runs on the updater's worker
// thread; the updater's notifications reach the page as queued closures, at most one
// pending, which read the updater's state when they run. A file that does not parse is
// refused before anything is sent, and the buttons rest while an update runs.
class TFirmwarePage final : public QFrame, public TObserver {
    Q_OBJECT

public:
    // The device chosen on the service panel: its connection and its firmware updater.
    struct TSelected {
        TConnection* Connection = nullptr;
        TFirmwareUpdater* Updater = nullptr;
    };
    struct TContext {
        TMainLoop* MainLoop = nullptr;
        const TLang* Lang = nullptr;
        std::function<TSelected()> Selected;
        // The firmware file dialog; none: the toolkit's.
        std::function<std::unique_ptr<TOpenDialog>(QWidget* parent)> Dialog;
        // Every updater the page may run; it observes them while it lives.
        std::vector<TFirmwareUpdater*> Updaters;
    };

    TFirmwarePage(TContext context, QWidget* parent = nullptr);
    ~TFirmwarePage() override;

    void Notify(TObject* Subject) override;
    // Re-applies the language to the page.
    void Translate();

    QLineEdit* edtFirmwarePath;
    QPushButton* btnSelectFile;
    QComboBox* cbProcessor;
    QPushButton* btnProgram;
    QPushButton* btnAll;
    QProgressBar* pbFirmware;
    QLabel* lblFirmwareStatus;
    QLabel* lblFirmwareTime;

private:
    void SelectFile();
    // Checks and starts an update; checkProcessor: the file's extension must suit the
    // processor chosen and the device must be on a wired connection.
    void Start(bool checkProcessor);
    void ShowState();
    void SetRunning(bool running);
    QString Tr(const char* key, const char* english) const;

    TContext FContext;
    TFirmwareUpdater* FRunning = nullptr;
    TConnection* FRunningConnection = nullptr;
    std::atomic<bool> FShowPending{false};
    TLivenessToken FLiveness;
};

} // namespace kyr5
