/*
 * Shows one legend row per series inside a scroll area that has no horizontal scroll bar: a check
 * box carrying a colour swatch and a title, and a remove button showing a drawn cross. SetItems
 * matches the row list to the caller's items by adding or removing rows only at the end, then
 * refills every row's text, icon and checked state. Each row's signals report the position the row
 * had when it was made. Because rows only come and go at the back, that position always equals the
 * row's index in FEntries.
 */
#include "Measurement/qt/SeriesLegend.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace kyr5 {

namespace {

// Edge of the swatch pixmap in pixels; the check box icon size uses it too, so the swatch is shown
// unscaled.
constexpr int kIconSize = 14;

// Paints a square filled with Colour and given a dark outline on a transparent pixmap.
QIcon Swatch(const QColor& Colour) {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x33, 0x41, 0x55));
    painter.setBrush(Colour);
    // The square starts one pixel in and is three pixels shorter than the pixmap, which leaves a
    // transparent margin around the outline.
    painter.drawRect(1, 1, kIconSize - 3, kIconSize - 3);
    return QIcon(pixmap);
}

// A thin dark cross: the remove picture of a legend entry.
QIcon RemoveIcon() {
    constexpr int size = 32;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0xb9, 0x1c, 0x1c), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, 8), QPointF(24, 24));
    painter.drawLine(QPointF(24, 8), QPointF(8, 24));
    return QIcon(pixmap);
}

} // namespace

TSeriesLegend::TSeriesLegend(QWidget* parent) : QScrollArea(parent) {
    setAccessibleName(QStringLiteral("Legend"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The inner widget holds the rows, and widget-resizable makes it follow the viewport's width.
    auto* inner = new QWidget;
    inner->setAccessibleName(QStringLiteral("Legend entries"));
    FLayout = new QVBoxLayout(inner);
    FLayout->setContentsMargins(2, 2, 2, 2);
    FLayout->setSpacing(2);
    // The trailing stretch keeps the rows packed at the top, and rows are always inserted before
    // it.
    FLayout->addStretch(1);
    setWidget(inner);
}

// Returns null for a position outside 0 to Count() - 1, e.g. -1 or Count().
QCheckBox* TSeriesLegend::CheckBox(int Position) const {
    return Position >= 0 && Position < Count() ? FEntries[static_cast<std::size_t>(Position)].Box
                                               : nullptr;
}

QToolButton* TSeriesLegend::RemoveButton(int Position) const {
    return Position >= 0 && Position < Count() ? FEntries[static_cast<std::size_t>(Position)].Remove
                                               : nullptr;
}

// Trims surplus rows first, then appends missing ones, then refills rows 0 to Items.size() - 1; an
// empty Items removes every row.
void TSeriesLegend::SetItems(const std::vector<TItem>& Items) {
    while (FEntries.size() > Items.size()) {
        // The clicked remove button may be in this entry: free it once its signal returned.
        QWidget* row = FEntries.back().Row;
        FLayout->removeWidget(row);
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
        FEntries.pop_back();
    }
    while (FEntries.size() < Items.size()) {
        // Count() before push_back is the new row's index, e.g. 2 when two rows exist.
        FEntries.push_back(MakeEntry(Count()));
    }
    for (std::size_t i = 0; i < Items.size(); ++i) {
        Fill(FEntries[i], Items[i]);
    }
}

// Builds a row with a check box and a remove button, wires both to signals that carry Position,
// and inserts the row into the column. The caller stores the returned handles in FEntries at index
// Position.
TSeriesLegend::TEntry TSeriesLegend::MakeEntry(int Position) {
    TEntry entry;
    entry.Row = new QWidget;
    auto* layout = new QHBoxLayout(entry.Row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    entry.Box = new QCheckBox(entry.Row);
    entry.Box->setIconSize(QSize(kIconSize, kIconSize));
    entry.Remove = new QToolButton(entry.Row);
    entry.Remove->setIcon(RemoveIcon());
    entry.Remove->setIconSize(QSize(12, 12));
    entry.Remove->setAutoRaise(true);
    layout->addWidget(entry.Box, 1);
    layout->addWidget(entry.Remove);
    // The lambdas capture Position by value, so a row keeps reporting the index it was made with.
    connect(entry.Box, &QCheckBox::toggled, this,
            [this, Position](bool checked) { emit VisibilityToggled(Position, checked); });
    connect(entry.Remove, &QToolButton::clicked, this,
            [this, Position] { emit RemoveRequested(Position); });
    // Before the trailing stretch.
    FLayout->insertWidget(FLayout->count() - 1, entry.Row);
    return entry;
}

// Static because it only touches the row's own widgets, including accessible names and the remove
// button's tooltip "Remove <title>".
void TSeriesLegend::Fill(const TEntry& Entry, const TItem& Item) {
    // Blocks the check box's signals so that setChecked does not emit VisibilityToggled for a
    // change made in code.
    const QSignalBlocker blocker(Entry.Box);
    Entry.Row->setAccessibleName(Item.Title);
    Entry.Box->setText(Item.Title);
    Entry.Box->setAccessibleName(Item.Title);
    Entry.Box->setIcon(Swatch(Item.Colour));
    Entry.Box->setChecked(Item.Visible);
    const QString remove = QStringLiteral("Remove ") + Item.Title;
    Entry.Remove->setAccessibleName(remove);
    Entry.Remove->setToolTip(remove);
}

} // namespace kyr5
