#pragma once

#include <functional>

#include <QWidget>

class QGridLayout;
class QTabWidget;

namespace kyr5 {

// The full-screen tablet window: borderless, on top, a page control with hidden tabs, and
// a column of buttons (settings, live measurement, a toggle of the column widths).
class TTABLET final : public QWidget {
    Q_OBJECT

public:
    explicit TTABLET(std::function<void()> openSettings, QWidget* parent = nullptr);

    // Widths of the main grid's first two columns.
    std::pair<int, int> ColumnWidths() const;
    void ToggleColumns();
    void ShowLiveMeasurement();

private:
    void SetColumns(int first, int second);

    QGridLayout* FGrid;
    QTabWidget* FPages;
    bool direction = false;
};

} // namespace kyr5
