/*
 * Lists measurement files in a two-column, drag-only tree, with the shown name and date in the
 * columns and the full path stored under a user role in column 0. SetRows rebuilds every row.
 * Dragging a row reads the path back through PathOf and packs it into the custom measurement-file
 * type plus a file URL, which the measurement boxes read.
 */
#include "Squareness/qt/CoAxialFileView.h"

#include <filesystem>

#include <QHeaderView>
#include <QMimeData>
#include <QUrl>

namespace kyr5 {

namespace {

constexpr int kPathRole = Qt::UserRole;

} // namespace

TCoAxialFileView::TCoAxialFileView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    // Sorting stays off and header clicks are only made clickable, so rows appear in the order
    // SetRows receives them.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

void TCoAxialFileView::SetRows(const std::vector<std::string>& Paths,
                               const std::vector<std::string>& Dates) {
    clear();
    for (std::size_t i = 0; i < Paths.size(); ++i) {
        auto* row = new QTreeWidgetItem(this);
        const QString path = QString::fromStdString(Paths[i]);
        row->setText(0,
                     QString::fromStdString(std::filesystem::path(Paths[i]).filename().string()));
        // When a path has no matching date, the date column is left empty instead of failing.
        row->setText(1, i < Dates.size() ? QString::fromStdString(Dates[i]) : QString());
        row->setData(0, kPathRole, path);
        row->setToolTip(0, path);
        // There is no edit flag, so rows can be selected and dragged but not renamed.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
}

QString TCoAxialFileView::PathOf(const QTreeWidgetItem* Item) {
    return Item == nullptr ? QString() : Item->data(0, kPathRole).toString();
}

QStringList TCoAxialFileView::mimeTypes() const {
    return {QString::fromLatin1(kCoAxialFileMime), QStringLiteral("text/uri-list")};
}

QMimeData* TCoAxialFileView::mimeData(const QList<QTreeWidgetItem*>& items) const {
    // No items means no drag data; otherwise only the first item's path is sent.
    if (items.isEmpty()) {
        return nullptr;
    }
    auto* dragged = new QMimeData;
    const QString path = PathOf(items.first());
    dragged->setData(QString::fromLatin1(kCoAxialFileMime), path.toUtf8());
    dragged->setUrls({QUrl::fromLocalFile(path)});
    return dragged;
}

} // namespace kyr5
