/*
 * Puts the reason for the last failed save on a new line under the headline, or returns the
 * headline alone when SaveFailureReason gives empty text.
 */
#include "Files/qt/SaveFailureMessage.h"

#include "Common/qt/QtText.h"
#include "Files/SaveFailure.h"

namespace kyr5 {

QString SaveFailureMessage(const TLang* lang, const QString& headline) {
    const std::string reason = SaveFailureReason(lang);
    return reason.empty() ? headline : headline + QStringLiteral("\n") + ToQ(reason);
}

} // namespace kyr5
