#pragma once

#include <QString>

class QTabWidget;

namespace kyr5 {

// Switches the main window's pages by their component name.
class TViewManager {
public:
    explicit TViewManager(QTabWidget* page);

    // Index of the first page whose name equals the given one exactly (case-sensitive),
    // or -1.
    int findPageByName(const QString& name) const;
    // Activates the page; -1 throws std::out_of_range("The tab does not exist.").
    bool setPage(int index);
    bool setPage(const QString& name);

    QTabWidget* Page() const { return FPage; }

private:
    QTabWidget* FPage; // not owned
};

} // namespace kyr5
