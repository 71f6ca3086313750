/*
 * Builds the base of the service details groups: a caption and a value label per row in a form
 * layout, and a record watch whose notification posts Show to the main loop. The derived class
 * must call WatchSelected once it is built. After that, the selector's Changed signal re-targets
 * the watch and redraws.
 */
#include "Shell/qt/ServiceDetailsView.h"

#include <QFormLayout>
#include <QLabel>

#include "Common/MainLoop.h"
#include "Shell/qt/ServiceDeviceSelector.h"

namespace kyr5 {

TServiceDetailsView::TServiceDetailsView(const TServiceContext& context, const char* name,
                                         const char* key, const char* english,
                                         const std::vector<TRow>& rows, QWidget* parent)
    : QGroupBox(parent), FContext(context), FTexts(*context.Lang),
      FWatch([this](TObject*) { FContext.MainLoop->Post(FLiveness.Guard([this] { Show(); })); }) {
    setObjectName(QString::fromLatin1(name));
    FTexts.Caption(this, key, english);
    auto* layout = new QFormLayout(this);
    layout->setVerticalSpacing(2);
    for (const TRow& row : rows) {
        auto* caption = new QLabel(this);
        auto* value = new QLabel(this);
        value->setObjectName(QString::fromLatin1(row.Name));
        FTexts.Caption(caption, row.Key, row.English);
        FTexts.Accessible(value, row.Key, row.English);
        layout->addRow(caption, value);
        // Labels are kept in row order, so Value(i) returns the label of row i.
        FValues.push_back(value);
    }
    connect(context.Selector, &TServiceDeviceSelector::Changed, this,
            &TServiceDetailsView::WatchSelected);
}

TServiceDetailsView::~TServiceDetailsView() {
    // Revoking first makes already posted Show calls do nothing, before the watch stops new
    // notifications.
    FLiveness.Revoke();
    FWatch.Watch({});
}

void TServiceDetailsView::WatchSelected() {
    FWatch.Watch({&Record(Device())});
    Show();
}

T2D& TServiceDetailsView::Device() const {
    return FContext.Selector->Device();
}

} // namespace kyr5
