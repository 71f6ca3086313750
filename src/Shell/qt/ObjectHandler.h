#pragma once

#include <vector>

#include <QPointer>
#include <QWidget>

namespace kyr5 {

// An owning list of frames: the frames a page creates while it is shown.
class TObjectHandler {
public:
    TObjectHandler() = default;
    ~TObjectHandler();
    TObjectHandler(const TObjectHandler&) = delete;
    TObjectHandler& operator=(const TObjectHandler&) = delete;

    // Takes ownership.
    void add(QWidget* frame);
    // Frees the frame at that position.
    void remove(int index);
    std::vector<QWidget*> getList() const;
    // Frees every frame and empties the list.
    void DeletetAll();

private:
    // A frame deleted with its parent page leaves a null pointer behind, not a dangling one.
    std::vector<QPointer<QWidget>> ListOfForms;
};

} // namespace kyr5
