/*
 * Builds the borderless, always-on-top tablet window. It is a three-column grid: a button column,
 * a spacer widget whose width is the second column, and a page widget that takes all remaining
 * width. Button clicks drive SetColumns, which pins the widths of the first two columns.
 * ColumnWidths reads those widths back, and `direction` records whether the wide layout is
 * showing.
 */
#include "Shell/qt/TABLET.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kyr5 {

TTABLET::TTABLET(std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FGrid(new QGridLayout(this)), FPages(new QTabWidget(this)) {
    setObjectName(QStringLiteral("TABLET"));
    auto* buttons = new QWidget(this);
    auto* column = new QVBoxLayout(buttons);
    auto* settings = new QPushButton(QStringLiteral("Settings"), buttons);
    settings->setObjectName(QStringLiteral("btnSettings"));
    auto* live = new QPushButton(QStringLiteral("Live"), buttons);
    live->setObjectName(QStringLiteral("btnLive"));
    auto* toggle = new QPushButton(QStringLiteral("<>"), buttons);
    toggle->setObjectName(QStringLiteral("btnToggle"));
    column->addWidget(settings);
    column->addWidget(live);
    column->addWidget(toggle);
    column->addStretch(1);
    // With the tab bar hidden, pages can only be switched from code.
    FPages->tabBar()->hide();
    FPages->addTab(new QWidget(FPages), QStringLiteral("Start"));
    FPages->setCurrentIndex(0);
    FGrid->addWidget(buttons, 0, 0);
    // An empty widget keeps the middle column present, so SetColumns can size it to zero or to
    // 200.
    FGrid->addWidget(new QWidget(this), 0, 1);
    FGrid->addWidget(FPages, 0, 2);
    FGrid->setColumnStretch(2, 1);
    // Start narrow to match `direction` being false.
    SetColumns(100, 0);
    // The function is captured by value; an empty function makes the button do nothing.
    connect(settings, &QPushButton::clicked, this, [openSettings] {
        if (openSettings) {
            openSettings();
        }
    });
    connect(live, &QPushButton::clicked, this, &TTABLET::ShowLiveMeasurement);
    connect(toggle, &QPushButton::clicked, this, &TTABLET::ToggleColumns);
}

void TTABLET::SetColumns(int first, int second) {
    FGrid->setColumnMinimumWidth(0, first);
    FGrid->setColumnMinimumWidth(1, second);
    // Fixed widths matter because a column minimum alone would let the button column grow past
    // `first`.
    if (QWidget* firstWidget = FGrid->itemAtPosition(0, 0)->widget()) {
        firstWidget->setFixedWidth(first);
    }
    if (QWidget* secondWidget = FGrid->itemAtPosition(0, 1)->widget()) {
        secondWidget->setFixedWidth(second);
    }
}

std::pair<int, int> TTABLET::ColumnWidths() const {
    // setFixedWidth sets the maximum width, so these are the widths most recently passed to
    // SetColumns.
    return {FGrid->itemAtPosition(0, 0)->widget()->maximumWidth(),
            FGrid->itemAtPosition(0, 1)->widget()->maximumWidth()};
}

void TTABLET::ToggleColumns() {
    // Flipping from false gives 300/200; flipping again gives back 100/0.
    direction = !direction;
    if (direction) {
        SetColumns(300, 200);
    } else {
        SetColumns(100, 0);
    }
}

void TTABLET::ShowLiveMeasurement() {
    showFullScreen();
    SetColumns(100, 0);
    // Reset so the next toggle widens the columns again.
    direction = false;
}

} // namespace kyr5
