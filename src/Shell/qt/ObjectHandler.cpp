/*
 * Keeps guarded pointers to widgets and owns those widgets: remove, DeletetAll and the destructor
 * delete them. Entries whose widget is already gone stay in the list, but getList skips them.
 */
#include "Shell/qt/ObjectHandler.h"

namespace kyr5 {

TObjectHandler::~TObjectHandler() {
    DeletetAll();
}

void TObjectHandler::add(QWidget* frame) {
    ListOfForms.emplace_back(frame);
}

void TObjectHandler::remove(int index) {
    // An out-of-range index is ignored. Indices count every entry, including ones whose widget is
    // gone, so they can differ from positions in getList.
    if (index < 0 || index >= static_cast<int>(ListOfForms.size())) {
        return;
    }
    delete ListOfForms[static_cast<std::size_t>(index)].data();
    ListOfForms.erase(ListOfForms.begin() + index);
}

std::vector<QWidget*> TObjectHandler::getList() const {
    std::vector<QWidget*> list;
    for (const auto& frame : ListOfForms) {
        if (!frame.isNull()) {
            list.push_back(frame.data());
        }
    }
    return list;
}

void TObjectHandler::DeletetAll() {
    // Taken out first: deleting a frame may run code that looks at the list.
    auto frames = std::move(ListOfForms);
    // A moved-from vector is valid but unspecified, so clear leaves the list surely empty for code
    // that reads it during the deletes.
    ListOfForms.clear();
    for (auto& frame : frames) {
        delete frame.data();
    }
}

} // namespace kyr5
