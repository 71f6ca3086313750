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

// A widget: caption by kind, hint as tool tip, items for combo boxes and radio groups.
class TWidgetComponent final : public TTranslatableComponent {
public:
    explicit TWidgetComponent(QWidget* widget) : FWidget(widget) {}

    void SetCaption(const std::string& text) override {
        if (auto* button = qobject_cast<QAbstractButton*>(FWidget)) {
            button->setText(Text(text));
        } else if (auto* label = qobject_cast<QLabel*>(FWidget)) {
            label->setText(Text(text));
        } else if (auto* group = qobject_cast<QGroupBox*>(FWidget)) {
            group->setTitle(Text(text));
        } else if (FWidget->isWindow()) {
            FWidget->setWindowTitle(Text(text));
        } else if (auto* pages = PageControl()) {
            pages->setTabText(pages->indexOf(FWidget), Text(text));
        }
    }
    void SetHint(const std::string& text) override { FWidget->setToolTip(Text(text)); }

    bool HasItems() const override {
        return qobject_cast<QComboBox*>(FWidget) != nullptr || !Radios().isEmpty();
    }
    int ItemIndex() const override {
        if (auto* combo = qobject_cast<QComboBox*>(FWidget)) {
            return combo->currentIndex();
        }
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
            const QSignalBlocker blocker(combo);
            combo->clear();
        }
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
        if (FNextItem < radios.size()) {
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
        if (qobject_cast<QGroupBox*>(FWidget) == nullptr) {
            return {};
        }
        return FWidget->findChildren<QRadioButton*>();
    }
    // The page control whose page this widget is (a page's parent is the control's stack).
    QTabWidget* PageControl() const {
        QWidget* stack = FWidget->parentWidget();
        auto* pages = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        return pages != nullptr && pages->indexOf(FWidget) >= 0 ? pages : nullptr;
    }

    QWidget* FWidget;
    int FNextItem = 0;
};

// A chart series: the title is its name.
class TSeriesComponent final : public TTranslatableComponent {
public:
    explicit TSeriesComponent(QObject* series) : FSeries(series) {}
    void SetTitle(const std::string& text) override { FSeries->setProperty("name", Text(text)); }

private:
    QObject* FSeries;
};

bool SameName(const QObject* object, const QString& name) {
    return object->objectName().compare(name, Qt::CaseInsensitive) == 0;
}

// Searches the object tree, and the scenes of graphics views (charts live there).
QObject* FindByName(QObject* root, const QString& name) {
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
    if (wanted.isEmpty()) {
        return nullptr;
    }
    QObject* object = FindByName(FFrame, wanted);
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
    TQtTranslatable translatable(frame);
    lang.Translate(translatable);
}

TTranslatableComponent* TQtTranslatable::Adapter(QObject* object) {
    auto& adapter = FAdapters[object];
    if (!adapter) {
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            adapter = std::make_unique<TWidgetComponent>(widget);
        } else if (object->inherits("QtCharts::QAbstractSeries") ||
                   object->inherits("QAbstractSeries")) {
            adapter = std::make_unique<TSeriesComponent>(object);
        } else {
            adapter = std::make_unique<TTranslatableComponent>();
        }
    }
    return adapter.get();
}

} // namespace kyr5
