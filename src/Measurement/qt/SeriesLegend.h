#pragma once

#include <vector>

#include <QColor>
#include <QScrollArea>
#include <QString>

class QCheckBox;
class QToolButton;
class QVBoxLayout;

namespace kyr5 {

// The polar chart's legend column: per measured series a check box (colour swatch and title)
// that shows or hides the series, and a small remove button beside it.
class TSeriesLegend final : public QScrollArea {
    Q_OBJECT

public:
    struct TItem {
        QString Title;
        QColor Colour;
        bool Visible = true;
    };

    explicit TSeriesLegend(QWidget* parent = nullptr);

    // Entry i stands for item i; surplus entries go, missing ones are made.
    void SetItems(const std::vector<TItem>& Items);
    int Count() const { return static_cast<int>(FEntries.size()); }
    QCheckBox* CheckBox(int Position) const;
    QToolButton* RemoveButton(int Position) const;

signals:
    void VisibilityToggled(int Position, bool Visible);
    void RemoveRequested(int Position);

private:
    struct TEntry {
        QWidget* Row = nullptr;
        QCheckBox* Box = nullptr;
        QToolButton* Remove = nullptr;
    };

    TEntry MakeEntry(int Position);
    static void Fill(const TEntry& Entry, const TItem& Item);

    QVBoxLayout* FLayout;
    std::vector<TEntry> FEntries;
};

} // namespace kyr5
