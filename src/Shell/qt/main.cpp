// kyr5: the KYR 5 program.
#include <cstdio>
#include <spdlog/spdlog.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "Common/Log.h"
#include "Common/XdgPaths.h"
#include "Shell/ApplicationManager.h"
#include "Shell/SingleInstance.h"
#include "Shell/qt/AppStyle.h"
#include "Shell/qt/Loading.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/QtMainLoop.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/ScenarioJson.h"
#include "Simulator/SimulatorPhyLayer.h"

namespace {

using namespace kyr5;

constexpr int kMinimumScreenWidth = 1280;
constexpr int kMinimumScreenHeight = 720;

void ShowError(const QString& text) {
    std::fprintf(stderr, "kyr5: %s\n", text.toLocal8Bit().constData());
    QMessageBox::critical(nullptr, QStringLiteral("Error"), text);
}

bool ScreenIsLargeEnough() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return true; // no screen to measure (a platform without one): let the window decide
    }
    const QSize size = screen->size();
    if (size.width() >= kMinimumScreenWidth && size.height() >= kMinimumScreenHeight) {
        return true;
    }
    ShowError(QStringLiteral("Minimum supported resolution: %1 x %2!")
                  .arg(kMinimumScreenWidth)
                  .arg(kMinimumScreenHeight));
    return false;
}

// --simulate [--scenario NAME|FILE]: the simulated detector and laser join every search.
bool StartSimulation(const QString& scenarioArg) {
    TScenario scenario;
    const std::string name = scenarioArg.isEmpty() ? "spindle" : scenarioArg.toStdString();
    std::string error;
    if (!ScenarioPreset(name, scenario) && !LoadScenarioFile(name, scenario, error)) {
        ShowError(QStringLiteral("Unknown simulation scenario %1: %2")
                      .arg(QString::fromStdString(name), QString::fromStdString(error)));
        return false;
    }
    EnableSimulation(scenario);
    Log().info("Simulation on, scenario {}", scenario.Name);
    return true;
}

} // namespace

int main(int argc, char** argv) {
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
    parser.addOption(simulate);
    parser.addOption(scenario);
    parser.process(application);

    TSingleInstance instance(TApplicationManager::GetAppName());
    if (!instance.IsFirst()) {
        ShowError(QStringLiteral("Program is already running!"));
        return 1;
    }
    if (!ScreenIsLargeEnough()) {
        return 1;
    }
    OpenLogFile(ApplicationDataFolder() / "kyr5.log");
    if (parser.isSet(simulate) && !StartSimulation(parser.value(scenario))) {
        return 2;
    }

    TLoading splash;
    TAppStyle::Apply(application);
    int result = 0;
    {
        TQtMainLoop mainLoop;
        TMainForm form(mainLoop);
        form.Tablet();
        splash.CreateTimer(form.SplashSearch());
        splash.exec();
        form.AdjustmentForm();
        // Sized to the screen first: without a window manager "maximised" means nothing.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            form.setGeometry(screen->availableGeometry());
        }
        form.showMaximized();
        QTimer::singleShot(0, &form, [&sinceStart] {
            Log().info("Main window shown {} ms after start", sinceStart.elapsed());
        });
        result = QApplication::exec();
    }
    DisableSimulation();
    return result;
}
