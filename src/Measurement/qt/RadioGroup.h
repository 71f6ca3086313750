#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace kyr5 {

// A titled group of radio buttons addressed by item index, as the measurement screens' method,
// relation and capture choices are.
class TRadioGroup final : public QGroupBox {
    Q_OBJECT

public:
    TRadioGroup(const QString& objectName, QWidget* parent = nullptr);

    // Replaces the items; the selection is kept when its index still exists.
    void SetItems(const QStringList& items);
    // Renames the items in place (translation), keeping the selection.
    void SetItemTexts(const QStringList& items);
    int ItemIndex() const;
    // Selects item index (-1: none) without emitting Clicked.
    void SetItemIndex(int index);
    QRadioButton* Item(int index) const;
    int Count() const;

signals:
    // The user picked an item.
    void Clicked(int index);

private:
    QButtonGroup* FButtons;
};

} // namespace kyr5
