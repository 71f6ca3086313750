#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "Axial/LiveMeasure.h"

class QPushButton;
class QTabWidget;

namespace kyr5 {

class TMeasure;
class TWarmUpPage;

// The live measurement frame: one page, "Measurment", whose TMeasure is created afresh
// each time the page shows, and "Back", which leads to the method choice.
class TLiveMeasureDisplayFrame final : public QWidget {
    Q_OBJECT

public:
    // handler selects a page of the main window by name.
    TLiveMeasureDisplayFrame(TLiveMeasure::TContext context,
                             std::function<void(const QString&)> handler,
                             QWidget* parent = nullptr);

    QTabWidget* pgcTabSheet1 = nullptr;
    QWidget* tsMeasure = nullptr;
    QWidget* tsWarmUp = nullptr;
    QPushButton* backBack = nullptr;
    QPushButton* btnWarmUp = nullptr;

    TMeasure* Measure() const;
    TWarmUpPage* WarmUp() const { return FWarmUp; }

    void tsMeasureShow();
    void backBackClick();

private:
    TLiveMeasure::TContext FContext;
    std::function<void(const QString&)> FSendEvent;
    QPointer<TMeasure> FMeasure;
    TWarmUpPage* FWarmUp = nullptr;
};

} // namespace kyr5
