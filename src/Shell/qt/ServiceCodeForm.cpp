/*
 * Builds the service-code dialog with three masked fields, a result label and Change and Cancel
 * buttons, then applies the translations. Change passes the typed codes, with the current setting
 * and its file, to ChangeServiceCode. On success it reports FCode through the callback and closes;
 * otherwise it shows the reason, clears all three fields and stays open.
 */
#include "Shell/qt/ServiceCodeForm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Lang/Lang.h"
#include "Lang/qt/QtTranslatable.h"
#include "Shell/ServiceCodeChange.h"

namespace kyr5 {

namespace {

// Every code field is masked and capped at 64 characters; its accessible name lets tests and
// screen readers find it without visible text.
QLineEdit* CodeField(QWidget* parent, const char* name, const QString& accessible) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(accessible);
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(64);
    return field;
}

} // namespace

TServiceCodeForm::TServiceCodeForm(const TLang& lang, TServiceCode code, std::filesystem::path file,
                                   std::function<void(const TServiceCode&)> changed,
                                   QWidget* parent)
    : QDialog(parent), FLang(lang), FCode(std::move(code)), FFile(std::move(file)),
      FChanged(std::move(changed)) {
    setObjectName(QStringLiteral("ServiceCodeForm"));
    setWindowTitle(QStringLiteral("Service code"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtOldCode = CodeField(this, "edtOldCode", QStringLiteral("Old code"));
    edtNewCode = CodeField(this, "edtNewCode", QStringLiteral("New code"));
    edtRepeatCode = CodeField(this, "edtRepeatCode", QStringLiteral("Repeat new code"));
    auto label = [this](const char* name, const QString& text) {
        auto* created = new QLabel(text, this);
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };
    form->addRow(label("lblOldCode", QStringLiteral("Old code")), edtOldCode);
    form->addRow(label("lblNewCode", QStringLiteral("New code")), edtNewCode);
    form->addRow(label("lblRepeatCode", QStringLiteral("Repeat new code")), edtRepeatCode);
    layout->addLayout(form);
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setAccessibleName(QStringLiteral("Result"));
    layout->addWidget(lblResult);
    auto* buttons = new QDialogButtonBox(this);
    btnChange = new QPushButton(QStringLiteral("Change"), this);
    btnChange->setObjectName(QStringLiteral("btnChange"));
    btnChange->setAccessibleName(QStringLiteral("Change"));
    buttons->addButton(btnChange, QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    layout->addWidget(buttons);
    connect(btnChange, &QPushButton::clicked, this, &TServiceCodeForm::Change);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Translation runs after every child has been created, so all of them are covered.
    TQtTranslatable::Translate(FLang, this);
    // Cancel gets its text after the general pass, so this lookup decides what that button shows.
    cancel->setText(Tr("Cancel", "Cancel"));
}

QString TServiceCodeForm::Tr(const char* key, const char* english) const {
    // Looks the key up in the language, passing the English text along as the fallback.
    return QString::fromStdString(FLang.GetString(key, english));
}

void TServiceCodeForm::Change() {
    // The wait cursor covers the check and the save, and it is restored before any text is shown
    // or the dialog closes.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TServiceCodeChangeResult result =
        ChangeServiceCode(FCode, FFile, edtOldCode->text().toStdString(),
                          edtNewCode->text().toStdString(), edtRepeatCode->text().toStdString());
    QApplication::restoreOverrideCursor();
    switch (result) {
    case TServiceCodeChangeResult::Changed:
        if (FChanged) {
            // Reports FCode as it stands after the change call.
            FChanged(FCode);
        }
        // Success returns before the clearing below, and accept closes the dialog.
        accept();
        return;
    case TServiceCodeChangeResult::WrongOldCode:
        lblResult->setText(Tr("WrongServiceCode", "The old code is not right."));
        break;
    case TServiceCodeChangeResult::Mismatch:
        lblResult->setText(Tr("ServiceCodesDiffer", "The new code and its repetition differ."));
        break;
    case TServiceCodeChangeResult::Empty:
        lblResult->setText(Tr("ServiceCodeEmpty", "Enter a new code."));
        break;
    case TServiceCodeChangeResult::NotSaved:
        lblResult->setText(Tr("ServiceCodeNotSaved", "The new code could not be saved."));
        break;
    }
    // Every refusal clears all three fields, so the user types them again.
    edtOldCode->clear();
    edtNewCode->clear();
    edtRepeatCode->clear();
}

} // namespace kyr5
