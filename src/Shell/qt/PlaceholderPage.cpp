/*
 * Builds a page that shows its title and the fixed text "not available yet", centred between
 * stretches, with a Back button only when a callback is given; pressing that button runs the
 * callback.
 */
#include "Shell/qt/PlaceholderPage.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kyr5 {

TPlaceholderPage::TPlaceholderPage(const QString& title, std::function<void()> back,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("PlaceholderPage"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* name = new QLabel(title, this);
    name->setProperty("ownText", title);
    name->setObjectName(QStringLiteral("PlaceholderTitle"));
    name->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(QStringLiteral("not available yet"), this);
    text->setObjectName(QStringLiteral("PlaceholderText"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    layout->addWidget(text);
    // An empty std::function means there is no way back, and the page then shows only the two
    // labels.
    if (back) {
        auto* button = new QPushButton(QStringLiteral("Back"), this);
        button->setObjectName(QStringLiteral("PlaceholderBack"));
        // The lambda holds its own copy of back, so the callback stays callable after the
        // constructor argument is gone.
        connect(button, &QPushButton::clicked, this, [back] { back(); });
        layout->addSpacing(16);
        layout->addWidget(button, 0, Qt::AlignHCenter);
    }
    // Stretch 1 above and 2 below set the block above the vertical centre: one third of the free
    // height goes above it and two thirds below.
    layout->addStretch(2);
}

} // namespace kyr5
