/*
 * Adapts Qt widgets and chart series to the translation interface. Translate first restores the
 * texts that the frame's own section changed before, then hands a TQtTranslatable to
 * TLang::Translate, which finds components by object name through FindComponent. Adapter creates
 * and caches one adapter per object for the life of that TQtTranslatable. Before a text is first
 * overwritten, Remember stores the original as a dynamic property on the object, tagged with the
 * section name, and RestoreOwnTexts later reads it back. Signal blockers keep item and selection
 * changes from reaching the widgets' change handlers.
 */
#include "Lang/qt/QtTranslatable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include "Lang/Lang.h"

namespace kyr5 {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The texts a component had before a language first changed them are kept on it, with the
// section that changed them, so that a switch back to the program's own language (which
// has no file) restores them.
constexpr const char* kSection = "kyr5TranslatedBy";
constexpr const char* kCaption = "kyr5OwnCaption";
constexpr const char* kHint = "kyr5OwnHint";
constexpr const char* kItems = "kyr5OwnItems";

// The pages of a QTabWidget sit in its internal stacked widget, so a page's grandparent is the tab
// widget. indexOf confirms that the widget really is one of its pages.
QTabWidget* PageControlOf(QWidget* widget) {
    QWidget* stack = widget->parentWidget();
    auto* pages = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return pages != nullptr && pages->indexOf(widget) >= 0 ? pages : nullptr;
}

// The kinds are tested in the same order as in WriteCaption, so the text read is the one a write
// would replace.
QString CaptionOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return group->title();
    }
    if (widget->isWindow()) {
        return widget->windowTitle();
    }
    if (auto* pages = PageControlOf(widget)) {
        return pages->tabText(pages->indexOf(widget));
    }
    return {};
}

void WriteCaption(QWidget* widget, const QString& text) {
    // An accessible name taken from the caption follows it into the new language.
    if (!widget->accessibleName().isEmpty() && widget->accessibleName() == CaptionOf(widget)) {
        widget->setAccessibleName(text);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    } else if (widget->isWindow()) {
        widget->setWindowTitle(text);
    } else if (auto* pages = PageControlOf(widget)) {
        pages->setTabText(pages->indexOf(widget), text);
    }
}

// The tool tip, and the accessible name where it was taken from the tool tip (an icon-only
// button is named by its hint), so that screen readers hear the translated hint.
void WriteHint(QWidget* widget, const QString& text) {
    // This is compared before setToolTip, while toolTip still holds the old hint.
    if (!widget->accessibleName().isEmpty() && widget->accessibleName() == widget->toolTip()) {
        widget->setAccessibleName(text);
    }
    widget->setToolTip(text);
}

void Remember(QObject* object, const char* property, const QVariant& own, const QString& section) {
    // Only the first call stores a value. A later switch to a second language therefore keeps the
    // program's own text, not the first translation.
    if (!object->property(property).isValid()) {
        object->setProperty(property, own);
        object->setProperty(kSection, section);
    }
}

// Puts back the own texts of the components that the section changed.
void RestoreOwnTexts(QWidget* frame, const QString& section) {
    // The frame itself is prepended so that its own caption, such as a window title, is restored
    // as well.
    QList<QWidget*> widgets = frame->findChildren<QWidget*>();
    widgets.prepend(frame);
    for (QWidget* widget : widgets) {
        // Only components tagged with this section are touched. Texts changed by another frame's
        // section are left as they are.
        if (widget->property(kSection).toString() != section) {
            continue;
        }
        if (const QVariant caption = widget->property(kCaption); caption.isValid()) {
            WriteCaption(widget, caption.toString());
        }
        if (const QVariant hint = widget->property(kHint); hint.isValid()) {
            WriteHint(widget, hint.toString());
        }
        auto* combo = qobject_cast<QComboBox*>(widget);
        const QStringList items = widget->property(kItems).toStringList();
        // The items are renamed in place only when the count matches the remembered list. Radio
        // buttons need no case here, because each one carries its own remembered caption.
        if (combo != nullptr && combo->count() == items.size()) {
            const QSignalBlocker blocker(combo);
            for (int i = 0; i < items.size(); ++i) {
                combo->setItemText(i, items[i]);
            }
        }
    }
}

// A widget: caption by kind, hint as tool tip, items for combo boxes and radio groups.
class TWidgetComponent final : public TTranslatableComponent {
public:
    TWidgetComponent(QWidget* widget, QString section)
        : FWidget(widget), FSection(std::move(section)) {}

    void SetCaption(const std::string& text) override {
        Remember(FWidget, kCaption, CaptionOf(FWidget), FSection);
        WriteCaption(FWidget, Text(text));
    }
    void SetHint(const std::string& text) override {
        Remember(FWidget, kHint, FWidget->toolTip(), FSection);
        WriteHint(FWidget, Text(text));
    }

    bool HasItems() const override {
        // A group box counts as an item list only when it holds at least one radio button.
        return qobject_cast<QComboBox*>(FWidget) != nullptr || !Radios().isEmpty();
    }
    int ItemIndex() const override {
        if (auto* combo = qobject_cast<QComboBox*>(FWidget)) {
            return combo->currentIndex();
        }
        // A radio's item number is its position in the findChildren order, the same order that
        // AddItem and SelectItem use.
        const auto radios = Radios();
        for (int i = 0; i < radios.size(); ++i) {
            if (radios[i]->isChecked()) {
                return i;
            }
        }
        return -1;
    }
    void ClearItems() override {
        if (auto* combo = qobject_cast<QComboBox*>(FWidget)) {
            QStringList own;
            for (int i = 0; i < combo->count(); ++i) {
                own.append(combo->itemText(i));
            }
            // The list is remembered before it is cleared, so RestoreOwnTexts can rename the
            // rebuilt items later.
            Remember(combo, kItems, own, FSection);
            const QSignalBlocker blocker(combo);
            combo->clear();
        }
        // Resetting the counter makes entry 0 rename the first radio button again.
        FNextItem = 0;
    }
    void AddItem(const std::string& text) override {
        if (auto* combo = qobject_cast<QComboBox*>(FWidget)) {
            const QSignalBlocker blocker(combo);
            combo->addItem(Text(text));
            return;
        }
        // A radio group keeps its buttons; the items rename them in order.
        const auto radios = Radios();
        // Items beyond the number of buttons are ignored but still counted, so later indices stay
        // aligned.
        if (FNextItem < radios.size()) {
            Remember(radios[FNextItem], kCaption, radios[FNextItem]->text(), FSection);
            radios[FNextItem]->setText(Text(text));
        }
        ++FNextItem;
    }
    void SelectItem(int index) override {
        if (auto* combo = qobject_cast<QComboBox*>(FWidget)) {
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(index);
            return;
        }
        const auto radios = Radios();
        if (index >= 0 && index < radios.size()) {
            const QSignalBlocker blocker(radios[index]);
            radios[index]->setChecked(true);
        }
    }

private:
    QList<QRadioButton*> Radios() const {
        // Only group boxes are radio groups. findChildren searches all levels, so nested radio
        // buttons count too.
        if (qobject_cast<QGroupBox*>(FWidget) == nullptr) {
            return {};
        }
        return FWidget->findChildren<QRadioButton*>();
    }
    QWidget* FWidget;
    QString FSection;
    int FNextItem = 0;
};

// A chart series: the title is its name.
class TSeriesComponent final : public TTranslatableComponent {
public:
    explicit TSeriesComponent(QObject* series) : FSeries(series) {}
    // The series name is set through Qt's property system, so no chart header is needed here.
    void SetTitle(const std::string& text) override { FSeries->setProperty("name", Text(text)); }

private:
    QObject* FSeries;
};

bool SameName(const QObject* object, const QString& name) {
    return object->objectName().compare(name, Qt::CaseInsensitive) == 0;
}

// Searches the object tree, and the scenes of graphics views (charts live there).
QObject* FindByName(QObject* root, const QString& name) {
    // The search is depth first and the first match wins. A child's subtree is searched before its
    // later siblings, and a view's scene after the view's own children.
    for (QObject* child : root->children()) {
        if (SameName(child, name)) {
            return child;
        }
        if (QObject* found = FindByName(child, name)) {
            return found;
        }
        auto* view = qobject_cast<QGraphicsView*>(child);
        if (view == nullptr || view->scene() == nullptr) {
            continue;
        }
        for (QGraphicsItem* item : view->scene()->items()) {
            // Graphics items that are not QObjects have no object name and are skipped.
            QGraphicsObject* object = item->toGraphicsObject();
            if (object == nullptr) {
                continue;
            }
            if (SameName(object, name)) {
                return object;
            }
            if (QObject* found = FindByName(object, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

TQtTranslatable::TQtTranslatable(QWidget* frame) : FFrame(frame) {}

TQtTranslatable::~TQtTranslatable() = default;

std::string TQtTranslatable::Name() const {
    return FFrame->objectName().toStdString();
}

TTranslatableComponent* TQtTranslatable::FindComponent(const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    // Unnamed objects have an empty objectName, so an empty name would otherwise match the first
    // unnamed child.
    if (wanted.isEmpty()) {
        return nullptr;
    }
    QObject* object = FindByName(FFrame, wanted);
    // The same object found twice returns the same cached adapter, so a combo's item counter runs
    // on through one pass.
    return object != nullptr ? Adapter(object) : nullptr;
}

void TQtTranslatable::SetCaption(const std::string& text) {
    Adapter(FFrame)->SetCaption(text);
}

void TQtTranslatable::SetHint(const std::string& text) {
    Adapter(FFrame)->SetHint(text);
}

void TQtTranslatable::Translate(const TLang& lang, QWidget* frame) {
    if (frame == nullptr) {
        return;
    }
    // Restoring first means that when no language is active, and TLang::Translate changes nothing,
    // the frame shows its own texts again.
    RestoreOwnTexts(frame, frame->objectName());
    TQtTranslatable translatable(frame);
    lang.Translate(translatable);
}

TTranslatableComponent* TQtTranslatable::Adapter(QObject* object) {
    // operator[] inserts an empty pointer the first time an object is seen, and the adapter is
    // built only then.
    auto& adapter = FAdapters[object];
    if (!adapter) {
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            adapter = std::make_unique<TWidgetComponent>(widget, FFrame->objectName());
        } else if (object->inherits("QtCharts::QAbstractSeries") ||
                   object->inherits("QAbstractSeries")) {
            adapter = std::make_unique<TSeriesComponent>(object);
        } else {
            // Any other object gets the base adapter, whose operations do nothing.
            adapter = std::make_unique<TTranslatableComponent>();
        }
    }
    return adapter.get();
}

} // namespace kyr5
