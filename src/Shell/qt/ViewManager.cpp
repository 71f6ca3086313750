/*
 * Finds and activates pages of a tab widget, either by index or by the object name of the page
 * widget.
 */
#include "Shell/qt/ViewManager.h"

#include <stdexcept>

#include <QTabWidget>

namespace kyr5 {

TViewManager::TViewManager(QTabWidget* page) : FPage(page) {}

int TViewManager::findPageByName(const QString& name) const {
    for (int i = 0; i < FPage->count(); ++i) {
        if (FPage->widget(i)->objectName() == name) {
            return i;
        }
    }
    return -1;
}

bool TViewManager::setPage(int index) {
    // An unknown name reaches here as -1 through setPage(name), so it throws rather than being
    // ignored.
    if (index < 0 || index >= FPage->count()) {
        throw std::out_of_range("The tab does not exist.");
    }
    FPage->setCurrentIndex(index);
    // Every call that doesn't throw returns true.
    return true;
}

bool TViewManager::setPage(const QString& name) {
    return setPage(findPageByName(name));
}

} // namespace kyr5
