/*
 * Each registration is stored as an entry holding a guarded widget pointer, the key, the English
 * default and the kind. Registering puts the text at once, and Apply puts every entry again, so a
 * language change needs only Apply. The key and default pointers are stored, not copied, so they
 * must outlive this object.
 */
#include "Shell/qt/ServiceTexts.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

#include "Lang/Lang.h"

namespace kyr5 {

QString TServiceTexts::Tr(const char* key, const char* english) const {
    return QString::fromStdString(FLang.GetString(key, english));
}

void TServiceTexts::Caption(QWidget* widget, const char* key, const char* english) {
    FEntries.push_back({widget, key, english, TKind::Caption});
    Put(FEntries.back());
}

void TServiceTexts::Hint(QWidget* widget, const char* key, const char* english) {
    FEntries.push_back({widget, key, english, TKind::Hint});
    Put(FEntries.back());
}

void TServiceTexts::Accessible(QWidget* widget, const char* key, const char* english) {
    FEntries.push_back({widget, key, english, TKind::Accessible});
    Put(FEntries.back());
}

void TServiceTexts::Apply() {
    for (const TEntry& entry : FEntries) {
        Put(entry);
    }
}

void TServiceTexts::Put(const TEntry& entry) const {
    // A widget destroyed since registration leaves a null QPointer and is skipped.
    QWidget* widget = entry.Widget.data();
    if (widget == nullptr) {
        return;
    }
    const QString text = Tr(entry.Key, entry.English);
    switch (entry.Kind) {
    case TKind::Hint:
        widget->setToolTip(text);
        // A tool tip names the widget only when nothing else has, so a caption or accessible name
        // registered earlier wins.
        if (widget->accessibleName().isEmpty()) {
            widget->setAccessibleName(text);
        }
        return;
    case TKind::Accessible:
        widget->setAccessibleName(text);
        return;
    case TKind::Caption:
        break;
    }
    // Widgets of any other type get only the accessible name below.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    }
    widget->setAccessibleName(text);
}

} // namespace kyr5
