#pragma once

#include <map>
#include <memory>
#include <string>

#include "Lang/Translatable.h"

class QObject;
class QWidget;

namespace kyr5 {

class TLang;

// Lets the language translate a Qt window or frame by component names: the objectName of
// the widget and of its descendants (chart series included) is the component name.
// Buttons and labels take the caption as their text, every widget the hint as its tool tip,
// combo boxes and group boxes of radio buttons take items, pages of a page control their
// tab caption, windows their title, chart series their title (the series name).
// The texts a section changes are kept on each component, so that a switch to the
// program's own language (English, which has no file) puts them back.
class TQtTranslatable final : public TTranslatable {
public:
    explicit TQtTranslatable(QWidget* frame);
    ~TQtTranslatable() override;

    std::string Name() const override;
    TTranslatableComponent* FindComponent(const std::string& name) override;

    void SetCaption(const std::string& text) override;
    void SetHint(const std::string& text) override;

    // Translates a window or frame with the process's language.
    static void Translate(const TLang& lang, QWidget* frame);

private:
    TTranslatableComponent* Adapter(QObject* object);

    QWidget* FFrame;
    std::map<QObject*, std::unique_ptr<TTranslatableComponent>> FAdapters;
};

} // namespace kyr5
