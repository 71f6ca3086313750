#pragma once

#include <string>
#include <vector>

namespace kyr5 {

// The controls of the main window's connection panel as the manual connection view drives
// them: the search button, a list and a connect and a disconnect button per device, and the
// status line. The GUI implements it with widgets; tests with a recording fake.
class TConnectionPanel {
public:
    enum class TButton {
        Searching,
        ConnectDetector,
        DisconnectDetector,
        ConnectLaser,
        DisconnectLaser,
    };
    enum class TList { Detector, Laser };

    virtual ~TConnectionPanel() = default;

    virtual void SetButtonEnabled(TButton button, bool enabled) = 0;
    virtual void SetListItems(TList list, const std::vector<std::string>& items) = 0;
    // The selected row, -1 when none.
    virtual int SelectedRow(TList list) const = 0;
    // Selects a row (-1 clears the selection) without running any handler.
    virtual void SelectRow(TList list, int row) = 0;
    virtual std::string RowText(TList list, int row) const = 0;
    // Redraws the rows (their colour follows TManualConnectionView::IsRowConnected).
    virtual void RepaintLists() = 0;
    virtual void SetStatusText(const std::string& text, bool alert) = 0;
    // The busy cursor while the window waits for a search or a connection.
    virtual void SetBusy(bool busy) = 0;
};

} // namespace kyr5
