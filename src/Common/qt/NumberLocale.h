#pragma once

#include <QLocale>

namespace kyr5 {

// The locale that writes numbers as the rest of the program does: with the program's
// decimal separator and without group separators. Spin boxes and chart axes use it.
QLocale ProgramNumberLocale();

} // namespace kyr5
