#pragma once

class QLabel;
class QPushButton;
class QWidget;

namespace kyr5 {

// A screen's report page before the report tab is put on it: a centred label and a Back
// button at the lower left, made into label and back.
QWidget* MakeReportPlaceholderPage(QWidget* parent, QLabel*& label, QPushButton*& back);

} // namespace kyr5
