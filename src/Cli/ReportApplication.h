#pragma once

#include <memory>

#include <QApplication>

namespace kyr5::cli {

// Reports draw with Qt: the application they need, off screen when there is no display;
// none when one exists already.
std::unique_ptr<QApplication> ReportApplication();

} // namespace kyr5::cli
