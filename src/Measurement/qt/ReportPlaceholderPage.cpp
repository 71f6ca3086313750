/*
 * Builds a page with the label centred vertically between two stretches and the back button at the
 * bottom left. Both widgets are handed back through the reference arguments; their texts are left
 * for the caller to set.
 */
#include "Measurement/qt/ReportPlaceholderPage.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kyr5 {

QWidget* MakeReportPlaceholderPage(QWidget* parent, QLabel*& label, QPushButton*& back) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    label = new QLabel(page);
    label->setObjectName(QStringLiteral("lblReport"));
    label->setAlignment(Qt::AlignCenter);
    back = new QPushButton(page);
    back->setObjectName(QStringLiteral("btnReportBack"));
    layout->addStretch(1);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(back, 0, Qt::AlignLeft);
    return page;
}

} // namespace kyr5
