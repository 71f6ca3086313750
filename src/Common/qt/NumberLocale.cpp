/*
 * Picks the German locale when the program's decimal separator is a comma and the C locale
 * otherwise, and never groups digits.
 */
#include "Common/qt/NumberLocale.h"

#include "Common/DecimalSeparator.h"

namespace kyr5 {

QLocale ProgramNumberLocale() {
    QLocale locale =
        DecimalSeparator() == ',' ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace kyr5
