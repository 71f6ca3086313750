/*
 * Sets the application-wide look in three layers: Qt's Fusion style, then a palette, then the
 * style sheet. The palette repeats the sheet's colours (window #eef2f6, text #1e293b, highlight
 * #2563eb), so widgets the sheet does not reach still match. Widgets opt into the sheet's special
 * rules through the dynamic properties methodButton and smallButton and through object names such
 * as ConnectionPanel, FastSettingsPanel or BeamCoordinates. A selector that matches nothing has no
 * effect, so renaming either the widget or the rule quietly drops that styling.
 */
#include "Common/qt/AppStyle.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace kyr5 {

namespace {

// Slate greys with one blue accent; dark text on light surfaces for the shop floor.
constexpr const char* kStyleSheet = R"(
QWidget { color: #1e293b; }
QMainWindow, QDialog { background: #eef2f6; }
QToolTip { background: #1e293b; color: #f8fafc; border: none; padding: 4px; }
QPushButton, QToolButton {
    background: #ffffff; border: 1px solid #94a3b8; border-radius: 6px;
    padding: 5px 12px; min-height: 22px;
}
QPushButton:hover, QToolButton:hover { background: #e2e8f0; border-color: #64748b; }
QPushButton:pressed, QToolButton:pressed, QToolButton:checked { background: #cbd5e1; }
QPushButton:disabled, QToolButton:disabled { color: #94a3b8; background: #f1f5f9;
    border-color: #cbd5e1; }
QPushButton:default { border: 2px solid #2563eb; }
QToolButton[methodButton="true"] {
    background: #ffffff; border: 1px solid #cbd5e1; border-radius: 12px;
    font-size: 15px; font-weight: 600; padding: 10px;
}
QToolButton[smallButton="true"] { font-size: 12px; padding: 4px; }
QToolButton[methodButton="true"]:hover { border: 2px solid #2563eb; background: #f8fafc; }
QToolButton[methodButton="true"]:pressed { background: #dbeafe; }
QFrame#ConnectionPanel { background: #e2e8f0; border-right: 1px solid #cbd5e1; }
QFrame#FastSettingsPanel { background: #334155; border-top-right-radius: 10px;
    border-bottom-right-radius: 10px; }
QFrame#FastSettingsPanel QToolButton { background: #475569; border: 1px solid #64748b;
    color: #f8fafc; }
QFrame#FastSettingsPanel QToolButton:hover { background: #64748b; }
QGroupBox { border: 1px solid #cbd5e1; border-radius: 8px; margin-top: 14px;
    background: #f8fafc; padding: 6px; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px;
    color: #475569; font-weight: 600; }
QListWidget { background: #ffffff; border: 1px solid #cbd5e1; border-radius: 4px; }
QListWidget::item:selected { background: #dbeafe; }
QLabel#lblTitle { font-size: 30px; font-weight: 700; color: #1e293b; }
QLabel#lblWaitingForConnection { color: #64748b; font-size: 14px; }
QLabel#PlaceholderTitle { font-size: 24px; font-weight: 600; }
QLabel#PlaceholderText { font-size: 15px; color: #64748b; }
QLabel#StatusLine { color: #334155; }
QLabel#BeamCoordinates { font-family: monospace; font-size: 14px; }
QTabWidget::pane { border: none; }
QTabBar::tab { background: #e2e8f0; padding: 5px 10px; border: 1px solid #cbd5e1; }
QTabBar::tab:selected { background: #ffffff; }
)";

} // namespace

// The order matters. The style goes first, because switching the application style resets the
// palette to its initial colours. The style sheet goes last, so its rules win over the palette
// wherever both set a colour.
void TAppStyle::Apply(QApplication& application) {
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xee, 0xf2, 0xf6));
    palette.setColor(QPalette::WindowText, QColor(0x1e, 0x29, 0x3b));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xf1, 0xf5, 0xf9));
    palette.setColor(QPalette::Text, QColor(0x1e, 0x29, 0x3b));
    palette.setColor(QPalette::Button, QColor(0xf8, 0xfa, 0xfc));
    palette.setColor(QPalette::ButtonText, QColor(0x1e, 0x29, 0x3b));
    palette.setColor(QPalette::Highlight, QColor(0x25, 0x63, 0xeb));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // Disabled text and button text get the same grey as the sheet's :disabled rule, for widgets
    // that the sheet leaves to the palette.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x94, 0xa3, 0xb8));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x94, 0xa3, 0xb8));
    application.setPalette(palette);
    // Latin-1 conversion is enough here because the sheet is plain ASCII.
    application.setStyleSheet(QString::fromLatin1(kStyleSheet));
}

} // namespace kyr5
