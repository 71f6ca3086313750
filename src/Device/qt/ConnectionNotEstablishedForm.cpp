/*
 * Shows a modal notice that the detector is not connected. The dialog stacks a notice icon and a
 * wrapped, enlarged description above a right-aligned OK button that accepts it. The static
 * Execute builds the form on the stack, runs it with exec() and blocks until the user closes it.
 */
#include "Device/qt/ConnectionNotEstablishedForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Common/qt/Icons.h"
#include "Lang/Lang.h"
#include "Lang/qt/QtTranslatable.h"

namespace kyr5 {

TConnectionNotEstablishedForm::TConnectionNotEstablishedForm(const TLang& lang, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ConnectionNotEstablishedForm"));
    setModal(true);
    setWindowTitle(QStringLiteral("KYR 5"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    // The device pixel ratio is passed so the 72-pixel icon is rendered sharply on high-density
    // screens.
    picture->setPixmap(TIcons::Pixmap(TIcons::TKind::Notice, 72, devicePixelRatioF()));
    auto* text = new QLabel(this);
    text->setObjectName(QStringLiteral("Description"));
    text->setWordWrap(true);
    text->setMinimumWidth(260);
    QFont font = text->font();
    // The description font is 25 % larger than the default, so 10 pt becomes 12.5 pt.
    font.setPointSizeF(font.pointSizeF() * 1.25);
    text->setFont(font);
    row->addWidget(picture);
    row->addSpacing(12);
    // Stretch factor 1 gives the text all of the row's spare width, so the icon keeps its size.
    row->addWidget(text, 1);
    layout->addLayout(row);
    auto* button = new QPushButton(QStringLiteral("OK"), this);
    button->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is triggered by Enter.
    button->setDefault(true);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(button, 0, Qt::AlignRight);

    // The description is set after the generic translation pass, from its own key with an English
    // fallback.
    TQtTranslatable::Translate(lang, this);
    text->setText(QString::fromStdString(
        lang.GetString("NotificationDescription", "Please connect the detector")));
}

void TConnectionNotEstablishedForm::Execute(const TLang& lang, QWidget* parent) {
    TConnectionNotEstablishedForm form(lang, parent);
    form.exec();
}

} // namespace kyr5
