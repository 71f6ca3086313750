#pragma once

#include <QTreeWidget>

class QMimeData;

namespace kyr5 {

// The type under which a dragged measurement file travels: its full name in UTF-8.
inline constexpr char kCoAxialFileMime[] = "application/x-kyr5-measurement-file";

// The file list of the coaxiality comparison: one row per file (name, last modified), the
// full name kept in the row; a row dragged away carries that name.
class TCoAxialFileView final : public QTreeWidget {
    Q_OBJECT

public:
    explicit TCoAxialFileView(QWidget* parent = nullptr);

    // Replaces the rows: the shown name, the date text and the full name of each file.
    void SetRows(const std::vector<std::string>& Paths, const std::vector<std::string>& Dates);
    // The full name of a row.
    static QString PathOf(const QTreeWidgetItem* Item);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
};

} // namespace kyr5
