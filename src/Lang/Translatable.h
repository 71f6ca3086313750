#pragma once

#include <string>

namespace kyr5 {

// A component that the translation can reach by name: a visual control (caption, hint,
// item list) or a chart series (title). Each operation does nothing unless the component
// has that property, so an implementation overrides only what it has.
class TTranslatableComponent {
public:
    virtual ~TTranslatableComponent() = default;

    virtual void SetCaption(const std::string& text) {}
    virtual void SetHint(const std::string& text) {}

    // The item list of a radio group or combo box.
    virtual bool HasItems() const { return false; }
    // The selected item number, -1 when none.
    virtual int ItemIndex() const { return -1; }
    virtual void ClearItems() {}
    virtual void AddItem(const std::string& text) {}
    // Selects an item without running the component's click or change handler.
    virtual void SelectItem(int index) {}

    // The title of a chart series.
    virtual void SetTitle(const std::string& text) {}
};

// A window or frame: the unit that one section of a language file translates.
class TTranslatable : public TTranslatableComponent {
public:
    // The component name, which names the section.
    virtual std::string Name() const = 0;
    // The component of that name owned by this window or frame, nullptr when there is
    // none. Names compare without regard to ASCII case.
    virtual TTranslatableComponent* FindComponent(const std::string& name) = 0;
};

} // namespace kyr5
