#pragma once

#include <filesystem>
#include <functional>

#include <QDialog>

#include "Shell/ServiceCode.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kyr5 {

class TLang;

// The service user's change of the service code: the old code, the new one twice. The
// fields never show what is typed; a refused change says why and keeps the window open.
class TServiceCodeForm final : public QDialog {
    Q_OBJECT

public:
    // Changed runs with the new setting once it has been saved.
    TServiceCodeForm(const TLang& lang, TServiceCode code, std::filesystem::path file,
                     std::function<void(const TServiceCode&)> changed, QWidget* parent = nullptr);

    QLineEdit* edtOldCode;
    QLineEdit* edtNewCode;
    QLineEdit* edtRepeatCode;
    QLabel* lblResult;
    QPushButton* btnChange;

private:
    void Change();
    QString Tr(const char* key, const char* english) const;

    const TLang& FLang;
    TServiceCode FCode;
    std::filesystem::path FFile;
    std::function<void(const TServiceCode&)> FChanged;
};

} // namespace kyr5
