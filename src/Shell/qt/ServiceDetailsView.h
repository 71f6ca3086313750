#pragma once

#include <vector>

#include <QGroupBox>

#include "Common/LivenessToken.h"
#include "Shell/qt/ServiceContext.h"
#include "Shell/qt/ServiceRecordWatch.h"
#include "Shell/qt/ServiceTexts.h"

class QFormLayout;
class QLabel;

namespace kyr5 {

class T2D;

// A group of values of one record of the chosen device, a caption and a label per row,
// shown again whenever the record notifies (queued to the main thread) or another device is
// chosen.
class TServiceDetailsView : public QGroupBox {
    Q_OBJECT

public:
    struct TRow {
        const char* Name; // of the value label
        const char* Key;
        const char* English;
    };

    void Translate() { FTexts.Apply(); }
    // Reads the record and writes the labels; main thread.
    virtual void Show() = 0;

protected:
    TServiceDetailsView(const TServiceContext& context, const char* name, const char* key,
                        const char* english, const std::vector<TRow>& rows, QWidget* parent);
    ~TServiceDetailsView() override;

    // The record shown, of the device given.
    virtual TSubject& Record(T2D& device) const = 0;
    // Starts watching the chosen device's record; called by the derived constructor.
    void WatchSelected();
    T2D& Device() const;
    QLabel* Value(std::size_t row) const { return FValues[row]; }

private:
    TServiceContext FContext;
    TServiceTexts FTexts;
    std::vector<QLabel*> FValues;
    TServiceRecordWatch FWatch;
    TLivenessToken FLiveness; // last: revoked before anything else goes
};

} // namespace kyr5
