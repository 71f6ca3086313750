// The connection panel with Bluetooth: the desktop's stack on a PC without a radio, and the
// simulated units reached as Bluetooth devices through the real link threads.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "Connection/ConnectionGlobal/BTConnection.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/ConnectionGlobal/PhyLayerRegistry.h"
#include "Connection/qt/QtBluetoothKit.h"
#include "Device/2D.h"
#include "GuiTestSupport.h"
#include "Shell/qt/ConnectionPanelFrame.h"
#include "Shell/qt/MainForm.h"
#include "SimulatedWindowTest.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatedBluetoothKit.h"
#include "Simulator/SimulatedSet.h"

namespace kyr5::test {

namespace {

// Returns the texts of the list's rows in row order.
QStringList Items(const QListWidget* list) {
    QStringList items;
    for (int row = 0; row < list->count(); ++row) {
        items << list->item(row)->text();
    }
    return items;
}

// A still spot at (120, −40) with small noise, held for 600000 ms so that it outlasts each test.
TScenario Scenario() {
    return TScenarioBuilder("bluetooth-window").Static(120, -40).Noise(0.2).Hold(600000).Build();
}

} // namespace

// A QtTest object: qExec runs every private slot as a test and calls cleanup after each one.
class TBluetoothWindowTest final : public TSimulatedWindowTest {
    Q_OBJECT

private slots:
    void cleanup();
    void withoutARadioTheSearchSaysSoInOneLineAndListsTheRest();
    void simulatedUnitsConnectOverBluetoothAndALostLinkShows();
};

void TBluetoothWindowTest::cleanup() {
    CloseWindow();
    // Unregistering the Bluetooth layer lets the next test register its own kit, either the
    // desktop one or the simulated one.
    PhyLayerRegistry().Unregister(TConnectionType::_bt);
}

// This machine has no Bluetooth radio: the desktop's stack says so at once.
void TBluetoothWindowTest::withoutARadioTheSearchSaysSoInOneLineAndListsTheRest() {
    // Runs only where the desktop stack reports no radios.
    if (!TQtBluetoothKit().Radios().empty()) {
        QSKIP("this machine has a Bluetooth radio");
    }
    RegisterBluetooth(PhyLayerRegistry(), QtBluetoothKitFactory());
    ShowWindow(Scenario());
    TConnectionPanelFrame* panel = FForm->ConnectionPanel();
    QTest::mouseClick(panel->btnSearchDevices, Qt::LeftButton);
    QTRY_VERIFY(panel->lblConnection->text().startsWith(QStringLiteral("No BT modules. ")));
    // The message must stay on one line.
    QVERIFY(!panel->lblConnection->text().contains(QLatin1Char('\n')));
    // The search still lists the units reached by other means.
    QVERIFY(Items(panel->lstDetectorDevices).contains(QStringLiteral("KYR5D_USB_SIM_000001")));
    QVERIFY(Items(panel->lstLaserDevices).contains(QStringLiteral("KYR5L_USB_SIM_000002")));
}

void TBluetoothWindowTest::simulatedUnitsConnectOverBluetoothAndALostLinkShows() {
    ShowWindow(Scenario());
    // The simulated kit is driven by the test's loop.
    RegisterBluetooth(PhyLayerRegistry(), SimulatedBluetoothKitFactory(FLoop.get()));
    TConnectionPanelFrame* panel = FForm->ConnectionPanel();
    QTest::mouseClick(panel->btnSearchDevices, Qt::LeftButton);
    const QString detectorName = QStringLiteral("KYR5D_BT_SIM_000001");
    // QTRY_VERIFY keeps running events while it polls, so the search can finish asynchronously;
    // both units appear from this one search.
    QTRY_VERIFY(Items(panel->lstDetectorDevices).contains(detectorName));
    QVERIFY(Items(panel->lstLaserDevices).contains(QStringLiteral("KYR5L_BT_SIM_000002")));
    QVERIFY(!panel->lblConnection->text().contains(QStringLiteral("No BT modules")));

    // Connect acts on the selected row, so the detector's entry is selected first.
    panel->lstDetectorDevices->findItems(detectorName, Qt::MatchExactly)[0]->setSelected(true);
    QTest::mouseClick(panel->btnConnectDetector, Qt::LeftButton);
    TConnection& connection = FForm->Manager().DetectorConnection();
    QTRY_VERIFY_WITH_TIMEOUT(connection.CheckConnection(), kWaitMs);
    // The connection went through the Bluetooth layer.
    QCOMPARE(connection.SelectedDevice().FconnectionType, TConnectionType::_bt);
    // The stream comes through the ring into the detector's record.
    QVERIFY(RunTo(2000));
    const TXYDataValues spot = FForm->Manager().DetectorDevice().FXYData.Snapshot();
    QVERIFY(spot.IsValid());
    // The spot must be within 2 of the scenario's position; the scenario's noise is 0.2.
    QVERIFY(std::abs(spot.FX - 120) < 2 && std::abs(spot.FY + 40) < 2);
    QTRY_VERIFY(panel->lblConnection->text().contains(QStringLiteral("Detector: connected")));

    // The radio link drops: the panel shows the detector disconnected.
    FSet->Disconnect(TSimUnit::Detector);
    QTRY_VERIFY_WITH_TIMEOUT(
        panel->lblConnection->text().contains(QStringLiteral("Detector: disconnected")), kWaitMs);
}

// Runs the slots with the given arguments and returns QtTest's exit code.
int RunBluetoothWindowTests(int argc, char** argv) {
    TBluetoothWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "BluetoothWindowTest.moc"
