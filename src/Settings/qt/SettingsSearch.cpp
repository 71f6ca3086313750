// The settings window's device search and connection, run on its worker thread.
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "Common/MainLoop.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Settings/qt/SettingsForm.h"

namespace kyr5 {

namespace {

// Substring test, so the marker may sit anywhere in the device name, with any prefix or suffix
// around it.
bool Contains(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

} // namespace

// The progress bar runs as a marquee and the buttons rest while the worker is busy.
void TSettingsForm::SetBusy(bool busy) {
    // FBusy is the flag StartSearch and RunConnection check, so a click while a worker runs is
    // ignored.
    FBusy = busy;
    // A range of 0..0 makes QProgressBar show an indeterminate busy bar; 0..100 gives a normal bar
    // again.
    ProgressBar1->setRange(0, busy ? 0 : 100);
    ConnectBitBtn->setEnabled(!busy);
    // The detector connect button also needs a selected detector.
    pngbtbtnDetectorConnect->setEnabled(!busy && !DetectorList->selectedItems().isEmpty());
    PngBitBtn1->setEnabled(!busy);
    btn1->setEnabled(!busy);
}

void TSettingsForm::StartWorker(std::function<void()> work) {
    // The previous worker is joined before the new one replaces it, so at most one worker thread
    // exists at a time.
    if (FSearchThread.joinable()) {
        FSearchThread.join();
    }
    FSearchThread = std::jthread(std::move(work));
}

void TSettingsForm::StartSearch() {
    if (FBusy) {
        return;
    }
    SetBusy(true);
    // The detector is disconnected before the search, so the status label set below is true while
    // the lists are rebuilt.
    FContext.DetectorConnection->Disconnect();
    ConnectionStatusLabel->setText(Tr("Disonnected", "Disconnected"));
    DetectorList->clear();
    LaserList->clear();
    FIsSearching.store(true);
    TConnection* connection = FContext.DetectorConnection;
    TMainLoop* loop = FContext.MainLoop;
    // The worker uses the copied pointers rather than reading FContext itself.
    StartWorker([this, connection, loop] {
        std::vector<std::string> names;
        connection->GetAvailableDevices(names);
        // The names are captured by value, so the posted callback keeps its own copy after the
        // worker's stack is gone.
        loop->Post(FLiveness.Guard([this, names] { SearchFinished(names); }));
    });
}

void TSettingsForm::SearchFinished(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // The detector markers are checked first, so a name with both kinds of marker goes only to
        // the detector list; a name with neither is dropped.
        if (Contains(name, "KYR5D_BT") || Contains(name, "KYR5D_USB")) {
            DetectorList->addItem(QString::fromStdString(name));
        } else if (Contains(name, "KYR5L_BT") || Contains(name, "KYR5L_USB")) {
            LaserList->addItem(QString::fromStdString(name));
        }
    }
    FIsSearching.store(false);
    SetBusy(false);
}

void TSettingsForm::ConnectDetectorClicked() {
    const QList<QListWidgetItem*> selected = DetectorList->selectedItems();
    if (!selected.isEmpty()) {
        // Only the first selected item is used.
        RunConnection(false, selected.first()->text().toStdString());
    }
}

void TSettingsForm::ConnectLaserClicked() {
    const QList<QListWidgetItem*> selected = LaserList->selectedItems();
    if (!selected.isEmpty()) {
        RunConnection(true, selected.first()->text().toStdString());
    }
}

void TSettingsForm::RunConnection(bool laser, const std::string& name) {
    if (FBusy) {
        return;
    }
    SetBusy(true);
    TConnection* connection = laser ? FContext.LaserConnection : FContext.DetectorConnection;
    TMainLoop* loop = FContext.MainLoop;
    StartWorker([this, connection, loop, laser, name] {
        // && short-circuits, so Connect is not tried when SetDeviceID fails, and connected is then
        // false.
        const bool connected = connection->SetDeviceID(name) && connection->Connect();
        loop->Post(
            FLiveness.Guard([this, laser, connected] { ConnectionFinished(laser, connected); }));
    });
}

void TSettingsForm::ConnectionFinished(bool laser, bool connected) {
    SetBusy(false);
    // The Connected callback is optional and runs only on success.
    if (connected && FContext.Connected) {
        FContext.Connected(laser);
    }
    // The status label tracks only the detector; a laser result leaves it unchanged.
    if (!laser) {
        ConnectionStatusLabel->setText(connected ? Tr("Connected", "Connected")
                                                 : Tr("Disonnected", "Disconnected"));
    }
}

} // namespace kyr5
