#pragma once

class QAbstractButton;
class QWidget;

namespace kyr5 {

class TServiceLogFile;
class TServiceTexts;
struct TServiceContext;

// Asks for a log file with the service pages' save dialog and opens it. A cancelled dialog
// or a file that cannot be created (reported) leaves the log closed and the box that asked
// unchecked. Returns whether the log is open.
bool OpenServiceLog(const TServiceContext& context, const TServiceTexts& texts, QWidget* parent,
                    TServiceLogFile& log, QAbstractButton* box);

} // namespace kyr5
