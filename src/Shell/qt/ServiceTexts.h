#pragma once

#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

namespace kyr5 {

class TLang;

// The texts of a service page: each is looked up by key with its English default, put on
// its widget now and again whenever the language changes, and names the widget for screen
// readers.
class TServiceTexts {
public:
    explicit TServiceTexts(const TLang& lang) : FLang(lang) {}

    QString Tr(const char* key, const char* english) const;
    // A button's, label's or group's caption.
    void Caption(QWidget* widget, const char* key, const char* english);
    // A tool tip.
    void Hint(QWidget* widget, const char* key, const char* english);
    // The name screen readers give a field that shows no caption of its own.
    void Accessible(QWidget* widget, const char* key, const char* english);
    // Puts every text on its widget again in the current language.
    void Apply();

private:
    enum class TKind { Caption, Hint, Accessible };
    struct TEntry {
        QPointer<QWidget> Widget;
        const char* Key;
        const char* English;
        TKind Kind;
    };
    void Put(const TEntry& entry) const;

    const TLang& FLang;
    std::vector<TEntry> FEntries;
};

} // namespace kyr5
