// The coaxiality comparison driven by clicks and drops: two axial files made with kyr5-cli
// convert from circles with known centre trends, a scripted folder dialog, drops of the
// list's rows on the measurement boxes. What the screen shows is compared with what
// kyr5-cli evaluate reports for each file.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Axial/qt/AxialMeasurementAllFrame.h"
#include "Common/DecimalSeparator.h"
#include "Converter/ConverterUnit1.h"
#include "Files/GlobalConfig.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Measurement/qt/CircleSettingsForm.h"
#include "Measurement/qt/RadioGroup.h"
#include "Reports/qt/ReportFrameRefactored.h"
#include "Shell/qt/MainForm.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "SimulatedWindowTest.h"
#include "Simulator/ScenarioBuilder.h"
#include "Squareness/qt/CoAxial.h"
#include "Squareness/qt/CoAxialChart.h"
#include "Squareness/qt/CoAxialFileView.h"
#include "Squareness/qt/CoAxialMeasurementBox.h"
#include "Support/PdfText.h"

namespace kyr5::test {

namespace {

// A spindle whose circle centres move along Z: centre (X0 + SlopeX Z / 1000, Y0 + SlopeY Z /
// 1000) in mm at Z = 0, 100 and 200 mm, slopes in mm/m.
struct TTrend {
    // The file name inside the temporary folder, and also the exact text of the list row that
    // DragOf searches for.
    const char* Name;
    // X0 and Y0 are in mm and the slopes in mm/m; for kFirst at Z = 200 the centre X is 0.010 +
    // 0.10 x 200 / 1000 = 0.030 mm.
    double X0, Y0, SlopeX, SlopeY;
    int Hour; // of the file's modification time on 15 June 2021
};

// The hours 10 (tailstock), 11 (spindle) and 12 (the copy) fix the date order the sort test
// expects. The slope differences are X 0.10 - 0.03 = 0.07 mm/m (70 µm/m) and Y 0.20 - (-0.05) =
// 0.25 mm/m (250 µm/m).
constexpr TTrend kFirst{"spindle.kyr1", 0.010, -0.020, 0.10, 0.20, 11};
constexpr TTrend kSecond{"tailstock.kyr1", 0.005, 0.030, 0.03, -0.05, 10};

// Writes the circles as a text point file ("z x y", z in metres, x and y in mm, a "***" line
// before each series).
void WriteCircles(const std::filesystem::path& file, const TTrend& t) {
    // The stream's default formatting writes z / 1000 as 0, 0.1 and 0.2.
    std::ofstream out(file);
    // There are three Z stations, which is why each loaded file gives a trajectory of exactly
    // three points on each chart.
    for (const double z : {0.0, 100.0, 200.0}) {
        out << "***\n";
        const double cx = t.X0 + t.SlopeX * z / 1000.0;
        const double cy = t.Y0 + t.SlopeY * z / 1000.0;
        // There is one point per degree on a circle of radius 0.5 mm around the shifted centre.
        for (int i = 0; i < 360; ++i) {
            const double a = i * M_PI / 180.0;
            out << z / 1000.0 << ' ' << cx + 0.5 * std::cos(a) << ' ' << cy + 0.5 * std::sin(a)
                << '\n';
        }
    }
}

// The time is set after conversion, because writing the file gives it the current time.
void SetModified(const std::filesystem::path& file, int hour) {
    std::tm tm{};
    tm.tm_year = 2021 - 1900;
    // tm_mon counts from zero, so 5 is June.
    tm.tm_mon = 5;
    tm.tm_mday = 15;
    tm.tm_hour = hour;
    // With tm_isdst at -1, mktime decides daylight saving itself and reads the fields as local
    // time.
    tm.tm_isdst = -1;
    const auto system = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    // file_clock::from_sys converts the system-clock instant to the clock that last_write_time
    // uses.
    std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(system));
}

// The path is wrapped in single quotes so the shell passes it as one argument.
// nlohmann::json::parse throws if the output is not JSON.
nlohmann::json Evaluated(const std::filesystem::path& file) {
    return nlohmann::json::parse(
        CommandOutput(std::string(KYR5_CLI_BINARY) + " --json evaluate '" + file.string() + "'"));
}

// The minimum-zone trend of an evaluated file, the screen's method.
double MinimumZoneSlope(const nlohmann::json& evaluated, const char* key) {
    // Only the first entry whose "method" is "minimum-zone" is used, and key is read from it.
    for (const auto& trend : evaluated["trends"]) {
        if (trend["method"] == "minimum-zone") {
            return trend[key].get<double>();
        }
    }
    // NaN makes every std::abs(...) < tolerance test false, so a missing trend fails the checks
    // instead of passing as zero.
    return std::nan("");
}

// Sends a drag entering target and a drop on it with data; whether the drop was taken.
bool DropOn(QWidget* target, const QMimeData* data) {
    // The point is the target's centre in the target's own coordinates.
    const QPointF centre(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // As with a real drag, a widget that ignores the enter event never receives the drop. The
    // events do not take ownership of data.
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(centre, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Clicks button; whether a modal dialog opened (it is closed again at once).
bool OpensAModal(QAbstractButton* button) {
    bool opened = false;
    // If the click opens a modal dialog, its exec loop blocks mouseClick, and this timer, running
    // inside that loop, closes it so the click returns.
    QTimer::singleShot(50, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // The 100 ms wait outlasts the 50 ms timer, so the lambda has run before the reference to
    // opened goes out of scope.
    QTest::qWait(100);
    return opened;
}

} // namespace

// Drives the real main form through TSimulatedWindowTest. QTest runs initTestCase once, then each
// test slot in declaration order with cleanup after each one.
class TCoaxialScreenTest final : public TSimulatedWindowTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void oneFileShowsItsTrajectoriesButNoResult();
    void fileListSortsByNameAndDate();
    void twoFilesShowTheDifferenceOfTheirTrends();

private:
    // Returns nullptr when the click does not reach the "CoAxial" page or the file list never
    // shows, so the caller's QVERIFY fails.
    TCoAxial* OpenScreen();
    void ChooseFolder(TCoAxial* screen);
    // The mime data a drag of the row naming file carries.
    std::unique_ptr<QMimeData> DragOf(TCoAxial* screen, const char* file);
    void SaveScreenshots(TCoAxial* screen);

    // The folder lives as long as the test object. It holds the two converted files, copy.KYR1 and
    // the two point text files.
    QTemporaryDir FFolder;
    // The indices match kFirst and kSecond.
    std::filesystem::path FFiles[2];
    // The title and the call count are recorded by the scripted folder dialog. FFolderAsked is
    // reset by every OpenScreen so that ChooseFolder can demand exactly one call.
    QString FFolderTitle;
    int FFolderAsked = 0;
};

void TCoaxialScreenTest::initTestCase() {
    QVERIFY(FFolder.isValid());
    const std::filesystem::path folder = FFolder.path().toStdString();
    const TTrend trends[2] = {kFirst, kSecond};
    for (int k = 0; k < 2; ++k) {
        const std::filesystem::path text =
            folder / (std::string("points") + char('1' + k) + ".txt");
        WriteCircles(text, trends[k]);
        FFiles[k] = folder / trends[k].Name;
        // The command's output is not read; the QVERIFY2 below checks instead that the converted
        // file exists, and a failure there returns from initTestCase, which ends the run.
        CommandOutput(std::string(KYR5_CLI_BINARY) + " convert '" + text.string() + "' -o '" +
                      FFiles[k].string() + "' --mode axial");
        QVERIFY2(std::filesystem::exists(FFiles[k]), FFiles[k].c_str());
        SetModified(FFiles[k], trends[k].Hour);
    }
    // Another extension in upper case is listed; a text file is not.
    std::filesystem::copy_file(FFiles[0], folder / "copy.KYR1");
    SetModified(folder / "copy.KYR1", 12);
}

// The window closes after every test, so each OpenScreen builds a fresh form and screen.
void TCoaxialScreenTest::cleanup() {
    CloseWindow();
}

TCoAxial* TCoaxialScreenTest::OpenScreen() {
    TMainForm::TOptions options;
    // The dialog is never shown. The lambda counts the call, keeps the title and always answers
    // with the temporary folder.
    options.CoAxialFolderDialog = [this](QWidget*, const QString& title,
                                         const std::filesystem::path&) {
        ++FFolderAsked;
        FFolderTitle = title;
        return std::optional<std::filesystem::path>(FFolder.path().toStdString());
    };
    FFolderAsked = 0;
    ScriptReportTabs(options);
    // The options are moved into the form, which keeps the dialog lambda for as long as the window
    // lives.
    ShowWindow(TScenarioBuilder("coaxial").Static(0, 0).Hold(1000).Build(), std::move(options));
    QTest::mouseClick(FForm->MethodChoice()->findChild<QToolButton*>("CircularButton"),
                      Qt::LeftButton);
    if (FForm->Pages()->currentWidget()->objectName() != QLatin1String("CoAxial")) {
        return nullptr;
    }
    auto* screen = FForm->Pages()->currentWidget()->findChild<TCoAxial*>();
    // The frame shows once the event loop has run.
    if (screen == nullptr || !QTest::qWaitFor([screen] { return screen->Files->isVisible(); })) {
        return nullptr;
    }
    return screen;
}

void TCoaxialScreenTest::ChooseFolder(TCoAxial* screen) {
    QTest::mouseClick(screen->FolderSelect, Qt::LeftButton);
    QCOMPARE(FFolderAsked, 1);
    QCOMPARE(FFolderTitle, QStringLiteral("Select a directory"));
    // The label shows the folder with a trailing slash.
    QCOMPARE(screen->MeasurementFolderLabel->text(), FFolder.path() + QStringLiteral("/"));
    // The three rows are spindle.kyr1, tailstock.kyr1 and copy.KYR1.
    QCOMPARE(screen->Files->topLevelItemCount(), 3);
}

std::unique_ptr<QMimeData> TCoaxialScreenTest::DragOf(TCoAxial* screen, const char* file) {
    const QList<QTreeWidgetItem*> rows =
        screen->Files->findItems(QString::fromLatin1(file), Qt::MatchExactly, 0);
    if (rows.size() != 1) {
        return nullptr;
    }
    screen->Files->setCurrentItem(rows.first());
    const QModelIndex index = screen->Files->indexFromItem(rows.first());
    // The caller owns the object that mimeData returns, which is why it is wrapped in unique_ptr.
    return std::unique_ptr<QMimeData>(screen->Files->model()->mimeData({index}));
}

void TCoaxialScreenTest::oneFileShowsItsTrajectoriesButNoResult() {
    TCoAxial* screen = OpenScreen();
    QVERIFY(screen != nullptr);
    QPointer<TCoAxial> alive(screen);
    // Every visible child that can take focus needs an accessible name. On failure the message
    // names class:objectName<parent class.
    for (QWidget* control : screen->findChildren<QWidget*>()) {
        if (control->isVisibleTo(screen) && control->focusPolicy() != Qt::NoFocus) {
            QVERIFY2(!control->accessibleName().isEmpty(),
                     qPrintable(QString::fromLatin1(control->metaObject()->className()) +
                                QLatin1Char(':') + control->objectName() + QLatin1Char('<') +
                                QString::fromLatin1(control->parent()->metaObject()->className())));
        }
    }
    QCOMPARE(screen->Label1->text(), QStringLiteral("The results will apear there"));
    QCOMPARE(screen->FirstMeasure->FileValue->text(), QStringLiteral("Load measurement"));
    QVERIFY(screen->XAxis->isChecked());

    // Settings and report do nothing before both files are loaded.
    QVERIFY(!OpensAModal(screen->PngBitBtn1));
    QVERIFY(!OpensAModal(screen->btnReportGen));
    QCOMPARE(screen->MeasureControll->currentWidget(), screen->MainTab);

    ChooseFolder(screen);
    const auto drag = DragOf(screen, kFirst.Name);
    QVERIFY(drag != nullptr);
    QVERIFY(drag->hasFormat(QString::fromLatin1(kCoAxialFileMime)));
    // Something that is no file of the list is refused.
    QMimeData text;
    text.setText(QStringLiteral("spindle.kyr1"));
    QVERIFY(!DropOn(screen->FirstMeasure, &text));
    // A drop on a child of the box, its Panel, also loads the file.
    QVERIFY(DropOn(screen->FirstMeasure->Panel, drag.get()));
    QCOMPARE(screen->Chart1->SeriesCount(), 1);
    QCOMPARE(screen->Chart2->SeriesCount(), 1);
    // The single series holds one point per Z station, three in all.
    QCOMPARE(screen->Chart1->Points(0).size(), std::size_t{3});
    QVERIFY(!screen->BothLoaded());
    QCOMPARE(screen->Label1->text(), QStringLiteral("The results will apear there"));
    QCOMPARE(screen->FirstMeasure->FileValue->text(), QString::fromLatin1(kFirst.Name));
    QCOMPARE(screen->SecondMeasurement->FileValue->text(), QStringLiteral("Load measurement"));
    QVERIFY(!OpensAModal(screen->PngBitBtn1));
    // With one file, the report click still leaves the main tab in front.
    QTest::mouseClick(screen->btnReportGen, Qt::LeftButton);
    QCOMPARE(screen->MeasureControll->currentWidget(), screen->MainTab);

    // The Y radio shows the Y chart; "Main menu" leaves and the page frees the screen.
    QTest::mouseClick(screen->YAxis, Qt::LeftButton);
    QCOMPARE(screen->PageControl1->currentWidget(), screen->Chart2);
    QTest::mouseClick(screen->XAxis, Qt::LeftButton);
    QCOMPARE(screen->PageControl1->currentWidget(), screen->Chart1);
    QTest::mouseClick(screen->btnBack, Qt::LeftButton);
    // The back button is disabled at once. The page switch and the deletion of the screen come
    // later, hence the QTRY checks and the QPointer.
    QVERIFY(!screen->btnBack->isEnabled());
    QTRY_COMPARE(FForm->Pages()->currentIndex(), 0);
    QTRY_VERIFY(alive.isNull());
}

void TCoaxialScreenTest::fileListSortsByNameAndDate() {
    TCoAxial* screen = OpenScreen();
    QVERIFY(screen != nullptr);
    ChooseFolder(screen);
    auto names = [screen] {
        QStringList shown;
        for (int i = 0; i < screen->Files->topLevelItemCount(); ++i) {
            shown << screen->Files->topLevelItem(i)->text(0);
        }
        return shown;
    };
    QTreeWidgetItem* header = screen->Files->headerItem();
    struct TStep {
        int Column; // clicked before the check; -1: none
        QStringList Order;
        QString NameCaption, DateCaption;
    };
    // Initially the list is by name ascending. Date ascending follows hours 10, 11, 12: tailstock,
    // spindle, copy. A second click reverses it. A click on the name column then sorts by name
    // descending, and the arrow moves to that caption.
    const TStep steps[] = {
        {-1, {"copy.KYR1", "spindle.kyr1", "tailstock.kyr1"}, "Filename ▲", "Last modified"},
        {1, {"tailstock.kyr1", "spindle.kyr1", "copy.KYR1"}, "Filename", "Last modified ▲"},
        {1, {"copy.KYR1", "spindle.kyr1", "tailstock.kyr1"}, "Filename", "Last modified ▼"},
        {0, {"tailstock.kyr1", "spindle.kyr1", "copy.KYR1"}, "Filename ▼", "Last modified"},
    };
    QHeaderView* columns = screen->Files->header();
    for (const TStep& step : steps) {
        if (step.Column >= 0) {
            // The click lands 10 px into the section and halfway down the header.
            const QPoint at(columns->sectionViewportPosition(step.Column) + 10,
                            columns->height() / 2);
            QTest::mouseClick(columns->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
        QCOMPARE(names(), step.Order);
        QCOMPARE(header->text(0), step.NameCaption);
        QCOMPARE(header->text(1), step.DateCaption);
    }
}

void TCoaxialScreenTest::twoFilesShowTheDifferenceOfTheirTrends() {
    TCoAxial* screen = OpenScreen();
    QVERIFY(screen != nullptr);
    ChooseFolder(screen);
    const auto first = DragOf(screen, kFirst.Name);
    const auto second = DragOf(screen, kSecond.Name);
    QVERIFY(first != nullptr && second != nullptr);
    QVERIFY(DropOn(screen->FirstMeasure, first.get()));
    // The second file is dropped on a caption label inside the box, which also accepts it.
    QVERIFY(DropOn(screen->SecondMeasurement->DateCaption, second.get()));
    QVERIFY(screen->BothLoaded());

    // The slope differences are those of the trends kyr5-cli evaluate reports, in µm/m.
    const nlohmann::json evaluated[2] = {Evaluated(FFiles[0]), Evaluated(FFiles[1])};
    // The factor 1000 turns mm/m into µm/m; for the generated trends dX comes to about 70 and dY
    // to about 250.
    const double dX = 1000 * (MinimumZoneSlope(evaluated[0], "x_slope_mm_per_m") -
                              MinimumZoneSlope(evaluated[1], "x_slope_mm_per_m"));
    const double dY = 1000 * (MinimumZoneSlope(evaluated[0], "y_slope_mm_per_m") -
                              MinimumZoneSlope(evaluated[1], "y_slope_mm_per_m"));
    QVERIFY2(std::abs(dX - 1000 * (kFirst.SlopeX - kSecond.SlopeX)) < 0.05,
             qPrintable(QString::number(dX)));
    // The captured numbers may be signed and may use a comma as the decimal separator.
    const QRegularExpression result(QStringLiteral(
        "X axis slope error:(-?[0-9,]+) µm/m \\n Y axis slope Error: (-?[0-9,]+) µm/m"));
    const auto match = result.match(screen->Label1->text());
    QVERIFY2(match.hasMatch(), qPrintable(screen->Label1->text()));
    QVERIFY2(std::abs(Number(match.captured(1)) - dX) < 0.051, qPrintable(match.captured(1)));
    QVERIFY2(std::abs(Number(match.captured(2)) - dY) < 0.051, qPrintable(match.captured(2)));

    // Each chart: both raw trajectories and both dotted trend lines; the lines meet in the
    // middle of the range, and each trajectory, lowered with its line, lies on it.
    struct TPlane {
        TCoAxialChart* Chart;
        double Slope[2];
        double Centre0[2]; // µm at Z = 0
    };
    // Chart1 is the X plane and Chart2 the Y plane. Each holds the slopes of both files in that
    // plane.
    const TPlane planes[] = {
        {screen->Chart1, {kFirst.SlopeX, kSecond.SlopeX}, {1000 * kFirst.X0, 1000 * kSecond.X0}},
        {screen->Chart2, {kFirst.SlopeY, kSecond.SlopeY}, {1000 * kFirst.Y0, 1000 * kSecond.Y0}},
    };
    for (const TPlane& plane : planes) {
        // Series 0 and 1 are the raw trajectories, and series 2 and 3 are their dotted trend lines
        // in the same file order.
        QCOMPARE(plane.Chart->SeriesCount(), 4);
        for (int k = 0; k < 2; ++k) {
            QVERIFY(!plane.Chart->IsDotted(k));
            QVERIFY(plane.Chart->IsDotted(2 + k));
            const std::vector<TChartPoint> line = plane.Chart->Points(2 + k);
            // There are 201 points from X 0 to 200, one per mm, so the index of a point equals its
            // X.
            QCOMPARE(line.size(), std::size_t{201});
            QCOMPARE(line.front().X, 0.0);
            QCOMPARE(line.back().X, 200.0);
            // Both lines are shifted to zero at Z = 100, so they cross in the middle of the range.
            QVERIFY(std::abs(line[100].Y) < 1e-6);
            // 200 mm at a slope in mm/m rise 0.2 x slope mm, shown in µm.
            QVERIFY(std::abs(line.back().Y - line.front().Y - 200 * plane.Slope[k]) < 0.01);
            const std::vector<TChartPoint> trajectory = plane.Chart->Points(k);
            QCOMPARE(trajectory.size(), std::size_t{3});
            for (const TChartPoint& point : trajectory) {
                // The cast only indexes correctly because the line has one point per whole mm and
                // the trajectory's X values are 0, 100 and 200.
                const double onLine = line[static_cast<std::size_t>(point.X)].Y;
                QVERIFY2(std::abs(point.Y - onLine) < 0.01,
                         qPrintable(
                             QStringLiteral("%1: %2 / %3").arg(point.X).arg(point.Y).arg(onLine)));
            }
        }
    }
    QCOMPARE(screen->Chart1->Colour(0), QColor(Qt::red));
    QCOMPARE(screen->Chart1->Colour(3), QColor(0x64, 0x64, 0xFF));
    QCOMPARE(screen->Chart2->Colour(3), QColor(Qt::blue));
    QCOMPARE(screen->Chart2->Colour(1), QColor(0x64, 0x64, 0xFF));

    // Imperial units: the differences in mils per metre, the trajectories still on their
    // lines.
    TGlobalConfig& units = FForm->Manager().GlobalConfig();
    units.SetUnitSystem(TUnitSystem::_imperial);
    units.update();
    const QString mils = QString::fromStdString(
        FForm->Manager().RawValueConverter().UnitToStr(units.DistanceDeviationDisplayUnit()));
    QTRY_VERIFY2(screen->Label1->text().contains(mils + QStringLiteral("/m")),
                 qPrintable(screen->Label1->text()));
    // The first number after "error:" is the X difference.
    const QRegularExpression imperial(QStringLiteral("error:(-?[0-9,]+) "));
    const double shown = Number(imperial.match(screen->Label1->text()).captured(1));
    // dX / 1000 turns µm/m back into mm/m before converting it to the deviation display unit.
    const double expected = FForm->Manager().RawValueConverter().ConvertDistance(
        units.DistanceDeviationDisplayUnit(), dX / 1000.0);
    QVERIFY2(std::abs(shown - expected) < 0.051, qPrintable(screen->Label1->text()));
    for (int k = 0; k < 2; ++k) {
        const std::vector<TChartPoint> line = screen->Chart1->Points(2 + k);
        const TChartPoint last = screen->Chart1->Points(k).back();
        // After the unit change the line's X spacing is not assumed. The last trajectory point is
        // compared with the nearest line point, extrapolated by the line's overall slope.
        const auto nearest = std::min_element(line.begin(), line.end(), [&](auto a, auto b) {
            return std::abs(a.X - last.X) < std::abs(b.X - last.X);
        });
        const double slope = (line.back().Y - line.front().Y) / (line.back().X - line.front().X);
        QVERIFY(std::abs(nearest->Y + slope * (last.X - nearest->X) - last.Y) < 0.01);
    }
    // Metric units are restored and the metric wording awaited, so the checks that follow see
    // µm/m.
    units.SetUnitSystem(TUnitSystem::_metric);
    units.update();
    QTRY_VERIFY(result.match(screen->Label1->text()).hasMatch());

    // Settings: "Raw data" is not offered; least squares for both measurements.
    HandleNextModal([](QDialog* dialog) {
        // The lambda does nothing for any dialog other than the circle settings form.
        auto* form = qobject_cast<TCircleSettingsForm*>(dialog);
        if (form == nullptr) {
            return;
        }
        // Item 3 must be disabled; Item 1 is then chosen and applied.
        QVERIFY(!form->rgMethodChoice1->Item(3)->isEnabled());
        QVERIFY(form->CheckBox2->isHidden());
        form->rgMethodChoice1->Item(1)->click();
        QTest::mouseClick(form->btnApply, Qt::LeftButton);
    });
    QTest::mouseClick(screen->PngBitBtn1, Qt::LeftButton);
    // The chosen method reaches the screen and the settings of measurement 1. Both charts keep
    // their four series.
    QCOMPARE(screen->MethodChoice(), 1);
    QCOMPARE(screen->Measurement(1).rgMethodChoice1->ItemIndex(), 1);
    QCOMPARE(screen->Chart1->SeriesCount(), 4);
    QVERIFY(result.match(screen->Label1->text()).hasMatch());
    SaveScreenshots(screen);

    // The report holds both measurements' slopes and their difference.
    QTest::mouseClick(screen->btnReportGen, Qt::LeftButton);
    QCOMPARE(screen->MeasureControll->currentWidget(), screen->ReportPage);
    auto* tab = screen->ReportPage->findChild<TReportFrameRefactored*>();
    QVERIFY(tab != nullptr && tab->isVisible());
    // The field is cleared first so that the typed serial number is its whole text.
    tab->edtMachineSN->clear();
    QTest::keyClicks(tab->edtMachineSN, QStringLiteral("SN-4711"));
    QTemporaryDir out;
    // FPdf is set before Button4 is clicked.
    FPdf = QDir(out.path()).filePath(QStringLiteral("coaxial.pdf")).toStdString();
    QTest::mouseClick(tab->Button4, Qt::LeftButton);
    QVERIFY2(FReportErrors.isEmpty(), qPrintable(FReportErrors.join(QLatin1Char('\n'))));
    std::string text = PdfText(FPdf.string(), true);
    // Spaces are removed so that the patterns, which are written without spaces, match however the
    // text was laid out.
    std::erase(text, ' ');
    char figure[64];
    auto holds = [&text](std::string part) {
        // Dots in a pattern become the decimal separator in use. The serial number and the method
        // name contain none.
        std::replace(part.begin(), part.end(), '.', DecimalSeparator());
        return text.find(part) != std::string::npos;
    };
    // pdftotext may join "ff" into one letter: the difference is looked for by its figure.
    const TTrend* trends[2] = {&kFirst, &kSecond};
    for (const char* plane : {"X", "Y"}) {
        const bool x = plane[0] == 'X';
        const double slopes[2] = {x ? trends[0]->SlopeX : trends[0]->SlopeY,
                                  x ? trends[1]->SlopeX : trends[1]->SlopeY};
        // For X this gives "X:slope1:0.1000mm/m,slope2:0.0300mm/m,", and for Y slope2 is -0.0500.
        std::snprintf(figure, sizeof figure, "%s:slope1:%.4fmm/m,slope2:%.4fmm/m,", plane,
                      slopes[0], slopes[1]);
        QVERIFY2(holds(figure), (std::string(figure) + "\n" + text).c_str());
        // The differences come out as "erence:0.0700mm/m" for X and "erence:0.2500mm/m" for Y.
        std::snprintf(figure, sizeof figure, "erence:%.4fmm/m", slopes[0] - slopes[1]);
        QVERIFY2(holds(figure), figure);
    }
    QVERIFY(holds("SN-4711"));
    // The report names the least-squares method chosen in the settings dialog.
    QVERIFY(holds("CoAxial-LeastSquare"));
    QTest::mouseClick(tab->Button3, Qt::LeftButton);
    QCOMPARE(screen->MeasureControll->currentWidget(), screen->MainTab);
}

void TCoaxialScreenTest::SaveScreenshots(TCoAxial* screen) {
    SaveWindowScreenshots(QStringLiteral("coaxial"));
    // A change of language writes the result and the captions again.
    FForm->Manager().Lang().SetLanguage("de");
    FForm->Translate();
    QVERIFY2(screen->Label1->text().startsWith(QStringLiteral("Steigungsfehler X-Achse: ")),
             qPrintable(screen->Label1->text()));
    QCOMPARE(screen->Files->headerItem()->text(1), QStringLiteral("Zuletzt geändert"));
    // English is restored so that the report checks after this helper see English text.
    FForm->Manager().Lang().SetLanguage("en");
    FForm->Translate();
    QVERIFY(screen->Label1->text().startsWith(QStringLiteral("X axis slope error:")));
}

// Entry point that runs every slot of the fixture with QTest's command-line arguments.
int RunCoaxialScreenTests(int argc, char** argv) {
    TCoaxialScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "CoaxialScreenTest.moc"
