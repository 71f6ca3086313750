#pragma once

#include <QDialog>

namespace kyr5 {

class TLang;

// The small modal notice shown when a measurement needs the detector and it is not
// connected: a picture, "Please connect the detector" and one button that closes it.
class TConnectionNotEstablishedForm final : public QDialog {
    Q_OBJECT

public:
    TConnectionNotEstablishedForm(const TLang& lang, QWidget* parent = nullptr);

    // Shows the notice modally.
    static void Execute(const TLang& lang, QWidget* parent);
};

} // namespace kyr5
