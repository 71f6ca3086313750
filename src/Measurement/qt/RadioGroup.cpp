/*
 * Keeps radio buttons in a QButtonGroup whose ids equal their item indices, laid out in a column
 * inside the group box. The group's idClicked signal is forwarded as Clicked. SetItemIndex selects
 * with setChecked, which does not emit it.
 */
#include "Measurement/qt/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kyr5 {

TRadioGroup::TRadioGroup(const QString& objectName, QWidget* parent)
    : QGroupBox(parent), FButtons(new QButtonGroup(this)) {
    setObjectName(objectName);
    setAccessibleName(objectName);
    new QVBoxLayout(this);
    connect(FButtons, &QButtonGroup::idClicked, this, &TRadioGroup::Clicked);
}

void TRadioGroup::SetItems(const QStringList& items) {
    // The selection is saved before the old buttons are deleted. For example, index 3 with a new
    // list of two items leaves nothing selected, and -1 stays -1.
    const int selected = ItemIndex();
    for (QAbstractButton* button : FButtons->buttons()) {
        FButtons->removeButton(button);
        delete button;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(objectName() + QString::number(i));
        button->setAccessibleName(items[i]);
        // Passing the list index as the id is what lets ItemIndex, SetItemIndex and Item use
        // indices directly.
        FButtons->addButton(button, i);
        layout()->addWidget(button);
    }
    SetItemIndex(selected < items.size() ? selected : -1);
}

void TRadioGroup::SetItemTexts(const QStringList& items) {
    for (int i = 0; i < items.size() && i < Count(); ++i) {
        Item(i)->setText(items[i]);
        Item(i)->setAccessibleName(items[i]);
    }
}

int TRadioGroup::ItemIndex() const {
    return FButtons->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    // An index with no button, such as -1, yields null and falls through to clearing every button.
    if (QAbstractButton* button = FButtons->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group cannot be emptied by unchecking its checked button.
    FButtons->setExclusive(false);
    for (QAbstractButton* button : FButtons->buttons()) {
        button->setChecked(false);
    }
    FButtons->setExclusive(true);
}

QRadioButton* TRadioGroup::Item(int index) const {
    return qobject_cast<QRadioButton*>(FButtons->button(index));
}

int TRadioGroup::Count() const {
    return static_cast<int>(FButtons->buttons().size());
}

} // namespace kyr5
