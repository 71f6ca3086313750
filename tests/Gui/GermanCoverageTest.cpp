// Every text of every page and window in German: the window is walked once in English and
// once in German, and a text that stays the same is listed unless it is a proper name, a
// unit, a number or a word both languages share.
#include <map>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "Common/ServiceMode.h"
#include "Common/qt/QtMainLoop.h"
#include "Files/GlobalConfig.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Settings/qt/SettingsForm.h"
#include "Shell/qt/AdjustmentForm.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "Shell/qt/TABLET.h"
#include "SimulatedWindowTest.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatorPhyLayer.h"

namespace kyr5::test {

namespace {

using TTexts = std::map<QString, QString>;

// Names, units and words that German writes as English does.
const QStringList kSameInBoth = {
    "KYR 5",
    "Bluetooth",
    "Laser",
    "Start",
    "Stop",
    "Info",
    "Logo",
    "OK",
    "Ok",
    "Axial",
    "Fanuc",
    "Siemens",
    "Hass",
    "Haas",
    "G-Code",
    "Deutsch",
    "English",
    "Status",
    "Service",
    "Reset",
    "Firmware",
    "Min",
    "Max",
    "Name",
    "Zoom",
    "Display",
    "Offset",
    "Tablet",
    "FPS",
    "Export",
    "Import",
    "Test",
    "CSV",
    "Radius",
    "Position",
    "Gauss",
    "rpm",
    "Parameter",
    "Live",
    "Log",
    "Link",
    "PDF",
    "Modus",
    "NaN",
    "Abs",
    "Pos",
    "XX",
    // The service pages' register and signal names, as the device's protocol names them.
    "Data1",
    "Data2",
    "Data3",
    "Data4",
    "Float1",
    "Float2",
    "Float",
    "RSSI",
    "BT",
    "BL",
    "Band",
    "Linear",
};

// Whether a text is one a translation must change: letters remain once numbers, units and
// shared words are taken out.
bool NeedsTranslation(const QString& text) {
    QString rest = text;
    rest.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    for (const QString& word : kSameInBoth) {
        rest.remove(
            QRegularExpression(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word))));
    }
    // Units and unit-like tokens: µm, mm, m, mils, inch, s, ms, in/min, mm/min, rad, deg, °.
    rest.remove(QRegularExpression(QStringLiteral(
        "\\b(µm|μm|mm|m|mils|inch|in|s|ms|min|rad|deg|asec|urad|μrad|sec|h|mA|V|dBm|MHz|sps|"
        "uW|hPa|mmHg|inHg|mm/m|μm/m|mils/inch|mm/s|m/s|mm/min|m/min|in/s|in/min)\\b")));
    return rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

QString PathOf(const QObject* object, const QObject* root) {
    QStringList parts;
    for (const QObject* at = object; at != nullptr && at != root->parent(); at = at->parent()) {
        QString part = at->objectName();
        if (part.isEmpty()) {
            const QObject* parent = at->parent();
            const int index =
                parent != nullptr ? parent->children().indexOf(const_cast<QObject*>(at)) : 0;
            part = QStringLiteral("%1#%2")
                       .arg(QString::fromLatin1(at->metaObject()->className()))
                       .arg(index);
        }
        parts.prepend(part);
    }
    return parts.join(QLatin1Char('/'));
}

void Add(TTexts& texts, const QString& key, const QString& text) {
    if (!text.trimmed().isEmpty()) {
        texts[key] = text;
    }
}

// Text, title, tool tip, tab texts and combo items of the window and everything in it.
void Walk(QWidget* window, const QString& prefix, TTexts& texts) {
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        const QString path = prefix + PathOf(widget, window);
        if (widget->isWindow()) {
            Add(texts, path + "|title", widget->windowTitle());
        }
        Add(texts, path + "|tooltip", widget->toolTip());
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            Add(texts, path + "|text", button->text());
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            Add(texts, path + "|text", label->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            Add(texts, path + "|title", group->title());
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i) {
                Add(texts, path + QStringLiteral("|item%1").arg(i), combo->itemText(i));
            }
        } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                Add(texts, path + QStringLiteral("|tab%1").arg(i), tabs->tabText(i));
            }
        }
    }
}

} // namespace

class TGermanCoverageTest final : public TSimulatedWindowTest {
    Q_OBJECT

private slots:
    void everyTextOfEveryPageAndWindowIsGerman();

private:
    // The program started with the language of the configuration, the detector connected.
    void Start(const std::string& language);
    void Stop();
    // Every page shown in turn, the settings and service code windows, the adjustment
    // window and the tablet.
    TTexts Collect();
    // Switches the running program's language as the settings window does.
    void Switch(const std::string& language);
};

void TGermanCoverageTest::Start(const std::string& language) {
    {
        TGlobalConfig config;
        config.SetLanguageName(language);
        QVERIFY(config.saveToFile());
    }
    FSet = EnableSimulation(
        TScenarioBuilder("static").Static(0, 0).Noise(0).Hold(1000).Loop().Build(), FSimClock);
    FLoop = std::make_unique<TQtMainLoop>();
    FForm = MakeMainForm(*FLoop);
    FForm->resize(1280, 720);
    FForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
    SetServiceMode(true);
    ConnectDetector();
}

void TGermanCoverageTest::Stop() {
    std::error_code error;
    std::filesystem::remove(FForm->Manager().GlobalConfig().ConfigFilePath(), error);
    SetServiceMode(false);
    CloseWindow();
}

void TGermanCoverageTest::Switch(const std::string& language) {
    FForm->Manager().SetLanguage(language);
    FForm->Translate();
}

TTexts TGermanCoverageTest::Collect() {
    TTexts texts;
    for (int i = 0; i < FForm->Pages()->count(); ++i) {
        FForm->Pages()->setCurrentIndex(i);
        QApplication::processEvents();
        Walk(FForm.get(), QStringLiteral("page%1:").arg(i), texts);
    }
    FForm->Pages()->setCurrentIndex(0);
    QApplication::processEvents();
    FForm->MethodChoice()->findChild<QToolButton*>(QStringLiteral("btnSettings"))->click();
    TSettingsForm* settings = FForm->SettingsForm();
    if (settings == nullptr) {
        return texts;
    }
    QApplication::processEvents();
    Walk(settings, QString(), texts);
    // The service code form, opened from the settings window in service mode.
    settings->btnChangeServiceCode->click();
    QApplication::processEvents();
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != settings) {
        Walk(modal, QString(), texts);
        modal->close();
    }
    settings->close();
    (void)QTest::qWaitFor([this] { return FForm->SettingsForm() == nullptr; });
    Walk(FForm->AdjustmentForm(), QString(), texts);
    Walk(FForm->Tablet(), QString(), texts);
    return texts;
}

// Texts of theirs that are the same as in the reference and need a translation.
QStringList Same(const TTexts& texts, const TTexts& reference, const QString& what) {
    QStringList same;
    for (const auto& [key, text] : texts) {
        const auto found = reference.find(key);
        if (found != reference.end() && found->second == text && NeedsTranslation(text)) {
            same.append(what + QStringLiteral(": ") + key + QStringLiteral(" = \"") + text +
                        QLatin1Char('"'));
        }
    }
    return same;
}

// Started in English and in German, then each switched to the other language: the German
// texts differ from the English ones, and a switch leaves no text of the language before.
void TGermanCoverageTest::everyTextOfEveryPageAndWindowIsGerman() {
    Start("en");
    const TTexts english = Collect();
    Switch("de");
    const TTexts switchedToGerman = Collect();
    Stop();
    Start("de");
    const TTexts german = Collect();
    Switch("en");
    const TTexts switchedToEnglish = Collect();
    Stop();
    QVERIFY(german.size() > 200);

    QStringList faults = Same(german, english, QStringLiteral("not translated"));
    faults += Same(switchedToGerman, english, QStringLiteral("English after a switch to German"));
    for (const auto& [key, text] : switchedToEnglish) {
        const auto own = english.find(key);
        const auto before = german.find(key);
        if (own != english.end() && before != german.end() && text != own->second &&
            text == before->second && NeedsTranslation(text)) {
            faults.append(QStringLiteral("German after a switch to English: ") + key +
                          QStringLiteral(" = \"") + text + QLatin1Char('"'));
        }
    }
    faults.removeDuplicates();
    for (const QString& line : faults) {
        qWarning().noquote() << line;
    }
    QVERIFY2(faults.isEmpty(),
             qPrintable(QStringLiteral("%1 texts not in the language shown").arg(faults.size())));
}

int RunGermanCoverageTests(int argc, char** argv) {
    TGermanCoverageTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "GermanCoverageTest.moc"
