// kyr5: the KYR 5 program.
#include <spdlog/spdlog.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>

#include "Common/Log.h"
#include "Common/XdgPaths.h"
#include "Common/qt/AppStyle.h"
#include "Common/qt/QtMainLoop.h"
#include "Connection/ConnectionGlobal/BTConnection.h"
#include "Connection/ConnectionGlobal/PhyLayerRegistry.h"
#include "Connection/qt/QtBluetoothKit.h"
#include "Shell/ApplicationManager.h"
#include "Shell/SingleInstance.h"
#include "Shell/qt/Loading.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/Startup.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/ScenarioJson.h"
#include "Simulator/SimulatedBluetoothKit.h"
#include "Simulator/SimulatorPhyLayer.h"

namespace {

using namespace kyr5;

bool ScreenIsLargeEnough() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // No screen to measure (a platform without one): the window decides.
    return screen == nullptr || TStartup::CheckScreenSize(screen->size());
}

// --simulate [--scenario NAME|FILE]: the simulated detector and laser join every search.
bool StartSimulation(const QString& scenarioArg) {
    TScenario scenario;
    // With no --scenario given, the "spindle" preset is used. Preset names are tried before files,
    // so a file named like a preset is never loaded.
    const std::string name = scenarioArg.isEmpty() ? "spindle" : scenarioArg.toStdString();
    std::string error;
    if (!ScenarioPreset(name, scenario) && !LoadScenarioFile(name, scenario, error)) {
        TStartup::ShowError(QStringLiteral("Unknown simulation scenario %1: %2")
                                .arg(QString::fromStdString(name), QString::fromStdString(error)));
        return false;
    }
    EnableSimulation(scenario);
    Log().info("Simulation on, scenario {}", scenario.Name);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The timer starts before QApplication exists, so the logged startup time includes Qt's own
    // start-up.
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kyr5"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("KYR 5 laser measuring set"));
    parser.addHelpOption();
    const QCommandLineOption simulate(QStringLiteral("simulate"),
                                      QStringLiteral("Use the simulated detector and laser unit."));
    const QCommandLineOption scenario(QStringLiteral("scenario"),
                                      QStringLiteral("Simulation scenario: a preset or a file."),
                                      QStringLiteral("name"));
    const QCommandLineOption simulateBluetooth(
        QStringLiteral("simulate-bluetooth"),
        QStringLiteral("The simulated units are reached over a simulated Bluetooth link."));
    parser.addOption(simulate);
    parser.addOption(scenario);
    parser.addOption(simulateBluetooth);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A measurement file to open (.kyr1, .kyr4)."),
                                 QStringLiteral("[file]"));
    // This handles --help itself and exits, before any instance or screen check.
    parser.process(application);

    // The single-instance check comes first, so a second copy exits with code 1 before measuring
    // the screen or opening the log.
    const TSingleInstance instance(TApplicationManager::GetAppName());
    if (!TStartup::CheckSingleInstance(instance) || !ScreenIsLargeEnough()) {
        return 1;
    }
    // The log file is opened only once the process is known to continue, so a rejected copy never
    // opens it.
    OpenLogFile(ApplicationDataFolder() / "kyr5.log");
    // Simulation is enabled before Bluetooth is registered below, because IsSimulationEnabled is
    // read there. A bad scenario ends the process with code 2.
    if (parser.isSet(simulate) && !StartSimulation(parser.value(scenario))) {
        return 2;
    }

    TLoading splash;
    TAppStyle::Apply(application);
    int result = 0;
    {
        TQtMainLoop mainLoop;
        // Bluetooth through the desktop's stack, or the simulated units as Bluetooth devices.
        const bool bluetoothSimulated = parser.isSet(simulateBluetooth) && IsSimulationEnabled();
        RegisterBluetooth(PhyLayerRegistry(), bluetoothSimulated
                                                  ? SimulatedBluetoothKitFactory(&mainLoop)
                                                  : QtBluetoothKitFactory());
        TMainForm form(mainLoop);
        form.Tablet();
        splash.CreateTimer(form.SplashSearch());
        splash.Run();
        form.AdjustmentForm();
        // Sized to the screen first: without a window manager "maximised" means nothing.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            form.setGeometry(screen->availableGeometry());
        }
        form.showMaximized();
        if (!parser.positionalArguments().isEmpty()) {
            const std::filesystem::path file =
                parser.positionalArguments().constFirst().toStdString();
            // A zero-delay timer runs after the event loop starts, so the file opens with the
            // window already shown. The path is captured by value.
            QTimer::singleShot(0, &form, [&form, file] { form.OpenMeasurementFile(file); });
        }
        // sinceStart lives in main and outlives the loop, so capturing it by reference holds for
        // this call.
        QTimer::singleShot(0, &form, [&sinceStart] {
            Log().info("Main window shown {} ms after start", sinceStart.elapsed());
            Log().flush();
        });
        result = QApplication::exec();
    }
    DisableSimulation();
    return result;
}
