#pragma once

#include <filesystem>
#include <memory>

#include <QWidget>

#include "Common/LivenessToken.h"
#include "Common/Subject.h"
#include "Files/FileList.h"
#include "Squareness/qt/CoAxialScreenContext.h"

class QAbstractButton;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace kyr5 {

class TAxialMeasurementAllFrame;
class TCircleSettingsForm;
class TCoAxialChart;
class TCoAxialFileView;
class TCoAxialMeasurementBox;
class TSettings;

// The coaxiality comparison: two axial measurement files, picked from a folder and dropped
// on the two measurement boxes, drawn on common X and Y charts with their trend lines, and
// the difference of their slopes. Two hidden axial screens load and evaluate the files.
class TCoAxial final : public QWidget, public TObserver {
    Q_OBJECT

public:
    explicit TCoAxial(TCoAxialScreenContext context, QWidget* parent = nullptr);
    ~TCoAxial() override;

    // Translates every text and redraws in the configured units.
    void Translate();
    // Each hidden screen has a trajectory in both of its charts.
    bool BothLoaded() const;
    // Loads a file into hidden screen k (0 or 1) and shows it; false, with a message, when
    // the file cannot be read.
    bool LoadMeasurement(int k, const std::filesystem::path& path);
    // "Select Measurement Folders": asks for the folder and lists its measurement files.
    void SelectFolder();
    // Lists the files of filePath's folder sorted as chosen.
    void ShowFileList();
    // A click on a column of the file list.
    void ColumnClicked(int column);
    void SettingsClick();
    void ReportClick();
    // The method the comparison evaluates with (the report names it).
    int MethodChoice() const;
    // The configuration changed its units.
    void Notify(TObject* Subject) override;

    const TCoAxialScreenContext& Context() const { return FContext; }
    TAxialMeasurementAllFrame& Measurement(int k) const;
    TCircleSettingsForm& SettingsForm() const { return *FSettingsForm; }

    QTabWidget* MeasureControll = nullptr;
    QWidget* MainTab = nullptr;
    QWidget* ReportPage = nullptr;
    QPushButton* FolderSelect = nullptr;
    QLabel* MeasurementFolderLabel = nullptr;
    QRadioButton* XAxis = nullptr;
    QRadioButton* YAxis = nullptr;
    TCoAxialFileView* Files = nullptr;
    QTabWidget* PageControl1 = nullptr;
    TCoAxialChart* Chart1 = nullptr;
    TCoAxialChart* Chart2 = nullptr;
    TCoAxialMeasurementBox* FirstMeasure = nullptr;
    TCoAxialMeasurementBox* SecondMeasurement = nullptr;
    QLabel* Label1 = nullptr;
    QToolButton* btnBack2 = nullptr;
    QPushButton* PngBitBtn1 = nullptr;
    QPushButton* btnReportGen = nullptr;
    QPushButton* btnBack = nullptr;
    QLabel* lblReport = nullptr;
    QPushButton* btnReportBack = nullptr;

    int sortColId = 0;
    bool sortDescending = false;
    TFileList FileList;
    TAxialMeasurementAllFrame* TempolaryAxialMeasurement1 = nullptr;
    TAxialMeasurementAllFrame* TempolaryAxialMeasurement2 = nullptr;
    std::filesystem::path filePath;
    std::unique_ptr<TSettings> Fsettings1;
    std::unique_ptr<TSettings> Fsettings2;

private:
    QWidget* MakeMainTab();
    QWidget* MakeReportPage();
    QWidget* MakeCommandBar(QWidget* parent);
    TAxialMeasurementAllFrame* MakeHiddenScreen();
    std::unique_ptr<TSettings> MakeSettings(TAxialMeasurementAllFrame& screen);
    void ConnectControls();
    void ShowMeasurement(int k);
    void ShowBox(int k);
    // Draws both trajectories with their trend lines and the slope differences.
    void Compare();
    void ShowChartTitles();
    void ShowColumnCaptions();
    void Leave(QAbstractButton* button);
    QString Tr(const char* key, const char* english) const;

    TCoAxialScreenContext FContext;
    std::unique_ptr<TCircleSettingsForm> FSettingsForm;
    std::filesystem::path FLoadedFile[2];
    TLivenessToken FLiveness;
};

} // namespace kyr5
