/*
 * Maps the connection panel interface onto concrete Qt widgets: five buttons, the detector and
 * laser lists and a status label. The view logic talks only in TList and TButton values, which
 * ListOf and a switch turn into the widget pointers held in FWidgets. The panel never decides
 * which device is connected. It asks the FRowConnected callback for each row's text and stores the
 * answer in kConnectedRole. TConnectedRowDelegate reads that role when painting. Busy state is
 * counted in FBusyDepth so that nested SetBusy calls balance the application's stacked override
 * cursors.
 */
#include "Device/qt/QtConnectionPanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace kyr5 {

namespace {

// Draws the row of the connected device green, selected or not; other rows as usual.
class TConnectedRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Rows without the role, or with it false, use the standard painting, including selection
        // highlight.
        if (!index.data(TQtConnectionPanel::kConnectedRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The painter is saved and restored so the fill, pen and bold font do not leak into other
        // rows' painting.
        painter->save();
        painter->fillRect(option.rect, QColor(0xbb, 0xf7, 0xd0));
        // A connected row is green whether selected or not, so selection is shown only as a darker
        // border inside the row's rectangle.
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QPen(QColor(0x16, 0xa3, 0x4a), 1));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        QFont font = option.font;
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(QColor(0x14, 0x53, 0x2d));
        painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

} // namespace

TQtConnectionPanel::TQtConnectionPanel(const TWidgets& widgets, TRowConnected rowConnected,
                                       QObject* parent)
    : QObject(parent), FWidgets(widgets), FRowConnected(std::move(rowConnected)) {
    for (QListWidget* list : {FWidgets.DetectorList, FWidgets.LaserList}) {
        if (list != nullptr) {
            // The delegate is parented to its list, so the list widget owns and deletes it. Null
            // lists are skipped.
            list->setItemDelegate(new TConnectedRowDelegate(list));
        }
    }
}

TQtConnectionPanel::~TQtConnectionPanel() {
    // Each SetBusy(true) pushed one override cursor. The destructor pops every one still
    // outstanding so the wait cursor does not outlive the panel.
    while (FBusyDepth > 0) {
        SetBusy(false);
    }
}

QListWidget* TQtConnectionPanel::ListOf(TList list) const {
    // Any value other than Detector selects the laser list.
    return list == TList::Detector ? FWidgets.DetectorList : FWidgets.LaserList;
}

void TQtConnectionPanel::SetButtonEnabled(TButton button, bool enabled) {
    QAbstractButton* target = nullptr;
    switch (button) {
    case TButton::Searching:
        target = FWidgets.Searching;
        break;
    case TButton::ConnectDetector:
        target = FWidgets.ConnectDetector;
        break;
    case TButton::DisconnectDetector:
        target = FWidgets.DisconnectDetector;
        break;
    case TButton::ConnectLaser:
        target = FWidgets.ConnectLaser;
        break;
    case TButton::DisconnectLaser:
        target = FWidgets.DisconnectLaser;
        break;
    }
    // Buttons left null in TWidgets are silently ignored.
    if (target != nullptr) {
        target->setEnabled(enabled);
    }
}

void TQtConnectionPanel::SetListItems(TList list, const std::vector<std::string>& items) {
    QListWidget* widget = ListOf(list);
    // Signals are blocked while the list is cleared and refilled, so no selection-change
    // notifications fire for the intermediate states.
    const QSignalBlocker blocker(widget);
    widget->clear();
    for (const std::string& item : items) {
        widget->addItem(QString::fromStdString(item));
    }
    // New items carry no connected flag until Colour computes it from their text.
    Colour(list);
}

int TQtConnectionPanel::SelectedRow(TList list) const {
    const QListWidget* widget = ListOf(list);
    const auto selected = widget->selectedItems();
    // Gives the row of the first selected item, or -1 when nothing is selected.
    return selected.isEmpty() ? -1 : widget->row(selected.first());
}

void TQtConnectionPanel::SelectRow(TList list, int row) {
    QListWidget* widget = ListOf(list);
    // Programmatic selection is done with signals blocked so it is not mistaken for a user choice.
    const QSignalBlocker blocker(widget);
    widget->clearSelection();
    // A row outside 0 … count-1, such as -1, leaves the list with no selection.
    if (row >= 0 && row < widget->count()) {
        widget->setCurrentRow(row);
        widget->item(row)->setSelected(true);
    }
}

std::string TQtConnectionPanel::RowText(TList list, int row) const {
    const QListWidget* widget = ListOf(list);
    // An out-of-range row yields an empty string rather than touching a missing item.
    return row >= 0 && row < widget->count() ? widget->item(row)->text().toStdString()
                                             : std::string();
}

void TQtConnectionPanel::Colour(TList list) {
    QListWidget* widget = ListOf(list);
    for (int row = 0; row < widget->count(); ++row) {
        QListWidgetItem* item = widget->item(row);
        // Without a callback every row is marked not connected.
        const bool connected = FRowConnected && FRowConnected(list, item->text().toStdString());
        item->setData(kConnectedRole, connected);
    }
}

void TQtConnectionPanel::RepaintLists() {
    Colour(TList::Detector);
    Colour(TList::Laser);
}

void TQtConnectionPanel::SetStatusText(const std::string& text, bool alert) {
    if (FWidgets.StatusLine == nullptr) {
        return;
    }
    FWidgets.StatusLine->setText(QString::fromStdString(text));
    // An alert shows the text in red. Otherwise the style sheet is cleared, so a previous alert
    // colour does not stick.
    FWidgets.StatusLine->setStyleSheet(alert ? QStringLiteral("color: #b91c1c;") : QString());
}

void TQtConnectionPanel::SetBusy(bool busy) {
    if (busy) {
        ++FBusyDepth;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (FBusyDepth > 0) {
        --FBusyDepth;
        QApplication::restoreOverrideCursor();
    }
}

} // namespace kyr5
