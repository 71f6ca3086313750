#pragma once

#include <functional>

#include <QWidget>

namespace kyr5 {

// Stands in for a measurement page whose frame is not part of the program yet: it names the
// page, says it is not available yet and leads back to the method choice.
class TPlaceholderPage final : public QWidget {
    Q_OBJECT

public:
    TPlaceholderPage(const QString& title, std::function<void()> back, QWidget* parent = nullptr);
};

} // namespace kyr5
