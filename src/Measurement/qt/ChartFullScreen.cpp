/*
 * Moves a chart view out of its host widget into a frameless maximized window and back. Enter
 * builds the window and moves the content into it. Leave, Esc or closing the window puts the
 * content back into the host's layout and drops the window. Changed reports each switch. The host
 * is held by reference, so it must outlive this object.
 */
#include "Measurement/qt/ChartFullScreen.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace kyr5 {

TChartFullScreen::TChartFullScreen(QWidget& Host, QWidget& Content)
    : FHost(Host), FContent(&Content) {}

TChartFullScreen::~TChartFullScreen() {
    // The content is handed back first so that deleting the window does not delete the content
    // along with it.
    ReturnContent();
    if (FWindow != nullptr) {
        FWindow->removeEventFilter(this);
        delete FWindow;
    }
}

void TChartFullScreen::Toggle() {
    if (IsActive()) {
        Leave();
    } else {
        Enter();
    }
}

void TChartFullScreen::Enter() {
    if (IsActive() || FContent == nullptr) {
        return;
    }
    FWindow = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    FWindow->setAccessibleName(FHost.accessibleName());
    FWindow->setWindowTitle(FHost.windowTitle());
    auto* layout = new QVBoxLayout(FWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    if (FHost.layout() != nullptr) {
        FHost.layout()->removeWidget(FContent);
    }
    layout->addWidget(FContent);
    FContent->show();
    // Keys the chart leaves unhandled reach the window; Esc among them brings it back.
    FWindow->installEventFilter(this);
    FWindow->showMaximized();
    FWindow->activateWindow();
    FContent->setFocus();
    emit Changed(true);
}

void TChartFullScreen::Leave() {
    if (!IsActive()) {
        return;
    }
    ReturnContent();
    QWidget* window = FWindow;
    // Cleared before the calls below, so a second Leave or the destructor finds no window to take
    // content from or delete.
    FWindow = nullptr;
    window->removeEventFilter(this);
    window->hide();
    // Later: Leave may run inside one of the window's own event handlers.
    window->deleteLater();
    emit Changed(false);
}

void TChartFullScreen::ReturnContent() {
    if (FWindow == nullptr || FContent == nullptr) {
        return;
    }
    FWindow->layout()->removeWidget(FContent);
    FContent->setParent(&FHost);
    if (FHost.layout() != nullptr) {
        FHost.layout()->addWidget(FContent);
    }
    FContent->show();
}

bool TChartFullScreen::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FWindow) {
        const bool escape = Event->type() == QEvent::KeyPress &&
                            static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape;
        if (escape || Event->type() == QEvent::Close) {
            // The close is ignored so Qt does not close the window itself; Leave hides it and
            // schedules its deletion instead.
            Event->ignore();
            Leave();
            return true;
        }
    }
    return QObject::eventFilter(Watched, Event);
}

} // namespace kyr5
