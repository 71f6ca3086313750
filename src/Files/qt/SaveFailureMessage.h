#pragma once

#include <QString>

namespace kyr5 {

class TLang;

// A screen's save message with, on a second line, why the last save on this thread failed
// (a full disk, no permission, ...) in the user's language.
QString SaveFailureMessage(const TLang* lang, const QString& headline);

} // namespace kyr5
