// Qt Test entry of the result-chart tests: one QApplication, the test classes in turn.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>

#include "ChartsTests.h"

// Both suites share one QApplication and the same arguments. The exit code is the sum of their
// failure counts, so 0 means all passed.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    failures += kyr5::test::RunPolarRunoutChartTests(argc, argv);
    failures += kyr5::test::RunCentresTrajectoryChartTests(argc, argv);
    return failures;
}

namespace kyr5::test {

// findChildren searches recursively. Buttons and scroll areas, which include chart views, count as
// controls, and each unnamed one adds its class name, so a name can repeat.
QStringList UnnamedControls(const QWidget& Root) {
    QStringList unnamed;
    for (const QWidget* widget : Root.findChildren<QWidget*>()) {
        const bool control = qobject_cast<const QAbstractButton*>(widget) != nullptr ||
                             qobject_cast<const QAbstractScrollArea*>(widget) != nullptr;
        if (control && widget->accessibleName().isEmpty()) {
            unnamed << QString::fromLatin1(widget->metaObject()->className());
        }
    }
    return unnamed;
}

} // namespace kyr5::test
