// What the report tabs of the measurement screens are made with.
#include "Converter/ConverterUnit.h"
#include "Converter/ConverterUnit1.h"
#include "Reports/qt/ReportFrameRefactored.h"
#include "Shell/ApplicationManager.h"
#include "Shell/qt/MainForm.h"

namespace kyr5 {

// Each call builds a new context from the manager. MmConverter gets the raw-value converter and
// UmConverter the display converter. A ReportTabs option may then change the context before it is
// returned.
TReportTabContext TMainForm::ReportTabContext() {
    TApplicationManager& manager = *FManager;
    TReportTabContext context;
    context.Lang = &manager.Lang();
    context.Config = &manager.GlobalConfig();
    context.MmConverter = &manager.RawValueConverter();
    context.UmConverter = &manager.DisplayConverter();
    context.GlobalInfo = &manager.MeasurementInfo();
    if (FOptions.ReportTabs)
        FOptions.ReportTabs(context);
    return context;
}

void TMainForm::TranslateReportTabs() {
    // The report frames are looked up among the form's children at each call, so tabs added after
    // start-up are translated too.
    for (TReportFrameRefactored* tab : findChildren<TReportFrameRefactored*>()) {
        tab->Translate();
    }
}

} // namespace kyr5
