#pragma once

#include <functional>

#include <QObject>

#include "Device/Discovery/ConnectionPanel.h"

class QAbstractButton;
class QLabel;
class QListWidget;

namespace kyr5 {

// The connection panel's widgets behind the interface the manual connection view drives.
// A row naming the connected device of its list is drawn green.
class TQtConnectionPanel final : public QObject, public TConnectionPanel {
    Q_OBJECT

public:
    struct TWidgets {
        QAbstractButton* Searching = nullptr;
        QAbstractButton* ConnectDetector = nullptr;
        QAbstractButton* DisconnectDetector = nullptr;
        QAbstractButton* ConnectLaser = nullptr;
        QAbstractButton* DisconnectLaser = nullptr;
        QListWidget* DetectorList = nullptr;
        QListWidget* LaserList = nullptr;
        QLabel* StatusLine = nullptr;
    };
    using TRowConnected = std::function<bool(TList list, const std::string& rowText)>;
    // Item data role that marks the row of the connected device (drawn green).
    static constexpr int kConnectedRole = Qt::UserRole + 1;

    TQtConnectionPanel(const TWidgets& widgets, TRowConnected rowConnected,
                       QObject* parent = nullptr);
    ~TQtConnectionPanel() override;

    void SetButtonEnabled(TButton button, bool enabled) override;
    void SetListItems(TList list, const std::vector<std::string>& items) override;
    int SelectedRow(TList list) const override;
    void SelectRow(TList list, int row) override;
    std::string RowText(TList list, int row) const override;
    void RepaintLists() override;
    void SetStatusText(const std::string& text, bool alert) override;
    void SetBusy(bool busy) override;

    const TWidgets& Widgets() const { return FWidgets; }

private:
    QListWidget* ListOf(TList list) const;
    void Colour(TList list);

    TWidgets FWidgets;
    TRowConnected FRowConnected;
    int FBusyDepth = 0;
};

} // namespace kyr5
