/*
 * Hosts the live measurement in a two-page tab widget whose tab bar is hidden, so pages change
 * only through the Warm-up and Back buttons. The warm-up page is built once and runs for the
 * frame's whole life. The measure page's TMeasure is discarded and rebuilt every time that page
 * becomes current. Back steps from the warm-up page to the measure page, and from the measure page
 * it hands control to the main window through the handler.
 */
#include "Axial/qt/LiveMeasureDisplayFrame.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Axial/qt/Measure.h"
#include "Axial/qt/WarmUpPage.h"
#include "Lang/qt/QtTranslatable.h"

namespace kyr5 {

TLiveMeasureDisplayFrame::TLiveMeasureDisplayFrame(TLiveMeasure::TContext context,
                                                   std::function<void(const QString&)> handler,
                                                   QWidget* parent)
    : QWidget(parent), FContext(std::move(context)), FSendEvent(std::move(handler)) {
    setObjectName(QStringLiteral("LiveMeasureDisplayFrame"));
    pgcTabSheet1 = new QTabWidget(this);
    pgcTabSheet1->setObjectName(QStringLiteral("pgcTabSheet1"));
    pgcTabSheet1->setAccessibleName(QStringLiteral("Live measurement pages"));
    pgcTabSheet1->tabBar()->hide();
    tsMeasure = new QWidget(pgcTabSheet1);
    tsMeasure->setObjectName(QStringLiteral("tsMeasure"));
    tsMeasure->setAccessibleName(QStringLiteral("Measurment"));
    new QVBoxLayout(tsMeasure);
    tsMeasure->layout()->setContentsMargins(0, 0, 0, 0);
    // Page order matters: the measure page is index 0 and the warm-up page index 1, and
    // backBackClick relies on this to step back.
    pgcTabSheet1->addTab(tsMeasure, QStringLiteral("Measurment"));
    // The warm-up check watches the beam for as long as the live page is open.
    tsWarmUp = new QWidget(pgcTabSheet1);
    tsWarmUp->setObjectName(QStringLiteral("tsWarmUp"));
    tsWarmUp->setAccessibleName(QStringLiteral("Warm-up check"));
    FWarmUp = new TWarmUpPage(FContext, tsWarmUp);
    (new QVBoxLayout(tsWarmUp))->addWidget(FWarmUp);
    pgcTabSheet1->addTab(tsWarmUp, QStringLiteral("Warm-up check"));
    backBack = new QPushButton(QStringLiteral("Back"), this);
    backBack->setObjectName(QStringLiteral("backBack"));
    backBack->setAccessibleName(QStringLiteral("Back"));
    btnWarmUp = new QPushButton(QStringLiteral("Warm-up check"), this);
    btnWarmUp->setObjectName(QStringLiteral("btnWarmUp"));
    btnWarmUp->setAccessibleName(QStringLiteral("Warm-up check"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnWarmUp);
    buttons->addStretch(1);
    buttons->addWidget(backBack);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcTabSheet1, 1);
    layout->addLayout(buttons);
    if (FContext.Lang != nullptr) {
        TQtTranslatable::Translate(*FContext.Lang, this);
    }

    connect(backBack, &QPushButton::clicked, this, &TLiveMeasureDisplayFrame::backBackClick);
    connect(btnWarmUp, &QPushButton::clicked, this,
            [this] { pgcTabSheet1->setCurrentWidget(tsWarmUp); });
    // The Warm-up button shows only on the measure page, and returning to that page rebuilds its
    // TMeasure.
    connect(pgcTabSheet1, &QTabWidget::currentChanged, this, [this](int index) {
        btnWarmUp->setVisible(pgcTabSheet1->widget(index) == tsMeasure);
        if (pgcTabSheet1->widget(index) == tsMeasure) {
            tsMeasureShow();
        }
    });
    // The first addTab made the measure page current before this connection existed, so the page
    // is filled here by hand.
    tsMeasureShow();
}

TMeasure* TLiveMeasureDisplayFrame::Measure() const {
    return FMeasure;
}

void TLiveMeasureDisplayFrame::tsMeasureShow() {
    delete FMeasure; // unregisters the previous page from the detector first
    // TMeasure takes FContext by value, so each page sets its own Changed callback on its copy and
    // the frame's context stays untouched.
    FMeasure = new TMeasure(FContext, tsMeasure);
    tsMeasure->layout()->addWidget(FMeasure);
}

void TLiveMeasureDisplayFrame::backBackClick() {
    if (pgcTabSheet1->currentIndex() > 0) {
        pgcTabSheet1->setCurrentIndex(pgcTabSheet1->currentIndex() - 1);
        return;
    }
    // On the first page Back disables itself and asks for the method choice page. Nothing in this
    // frame enables it again, and an empty handler simply skips the request.
    backBack->setEnabled(false);
    if (FSendEvent) {
        FSendEvent(QStringLiteral("tsMethodChoice"));
    }
}

} // namespace kyr5
