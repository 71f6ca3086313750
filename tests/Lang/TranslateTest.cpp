// Translation of windows and frames through a fake component tree.
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Lang/IniFile.h"
#include "Lang/Lang.h"
#include "Lang/LangTestSupport.h"

namespace kyr5 {
namespace {

// A control as a widget toolkit has it: caption, hint, optionally an item list whose
// selection a user changes by clicking (which runs the click handler).
class TFakeControl : public TTranslatableComponent {
public:
    explicit TFakeControl(bool hasItems = false) : FHasItems(hasItems) {}

    void SetCaption(const std::string& text) override { Caption = text; }
    void SetHint(const std::string& text) override { Hint = text; }
    bool HasItems() const override { return FHasItems; }
    int ItemIndex() const override { return Index; }
    void ClearItems() override {
        Items.clear();
        Index = -1;
    }
    void AddItem(const std::string& text) override { Items.push_back(text); }
    void SelectItem(int index) override { Index = index; }
    // Unlike SelectItem, Click stands for a user action and is counted, so a test can tell whether
    // translation fired the handler.
    void Click(int index) {
        Index = index;
        ++Clicks;
    }

    std::string Caption;
    std::string Hint;
    std::vector<std::string> Items;
    int Index = -1;
    int Clicks = 0;

private:
    bool FHasItems;
};

// Has only a title, so a caption entry written for it has nothing to set.
class TFakeSeries : public TTranslatableComponent {
public:
    void SetTitle(const std::string& text) override { Title = text; }
    std::string Title;
};

// Fails on any text, as a broken widget might.
class TThrowingControl : public TTranslatableComponent {
public:
    // Lets a test check that Translate stops at this component without passing the exception on.
    void SetCaption(const std::string&) override { throw std::runtime_error("widget gone"); }
};

class TFakeFrame : public TTranslatable {
public:
    explicit TFakeFrame(std::string name) : FName(std::move(name)) {}

    std::string Name() const override { return FName; }
    // Names compare with SameText, so a key's component part may differ in case from the name
    // given to Add.
    TTranslatableComponent* FindComponent(const std::string& name) override {
        for (auto& [componentName, component] : FComponents) {
            if (SameText(componentName, name)) {
                return component.get();
            }
        }
        return nullptr;
    }
    void SetCaption(const std::string& text) override { Caption = text; }

    // Builds the component, hands ownership to the map under the given name and returns a
    // reference for the test to inspect.
    template <typename T, typename... TArgs> T& Add(const std::string& name, TArgs&&... args) {
        auto component = std::make_unique<T>(std::forward<TArgs>(args)...);
        T& ref = *component;
        FComponents[name] = std::move(component);
        return ref;
    }

    std::string Caption;

private:
    std::string FName;
    // Ordered by name, so FindComponent walks components in name order, not in the order they were
    // added.
    std::map<std::string, std::unique_ptr<TTranslatableComponent>> FComponents;
};

class TTranslate : public testing::Test {
protected:
    // A language "de" whose file holds the given sections.
    TLang& Language(const std::string& sections, bool activate = true) {
        // Every file starts with an ID section and a Strings section holding A=B; the given
        // sections follow.
        test::WriteLanguageFile(FFolder.Path() / "KYR_5_de.lng",
                                "[ID]\r\nLangId=de\r\n[Strings]\r\nA=B\r\n" + sections);
        // A new TLang replaces any earlier one and scans the folder after the file has been
        // written.
        FLang = std::make_unique<TLang>(std::vector<std::filesystem::path>{FFolder.Path()});
        if (activate) {
            FLang->SetLanguage("de");
        }
        return *FLang;
    }

    test::TTempFolder FFolder;
    std::unique_ptr<TLang> FLang;
};

TEST_F(TTranslate, SetsCaptionsHintsAndSeriesTitles) {
    // Keys are component.property, with the property compared without case, and the value keeps
    // everything after the first "=". A key naming the frame itself sets the frame caption. Font
    // entries and a series caption are not applied.
    TLang& lang = Language("[TMainForm]\r\n"
                           "TMainForm.Caption=Hauptfenster\r\n"
                           "btnStart.caption=Start=Los\r\n"
                           "btnStart.HINT=Messung starten\r\n"
                           "XSeries.Title=X-Abweichung\r\n"
                           "btnStart.Font=ignoriert\r\n"
                           "XSeries.Caption=ignoriert\r\n");
    TFakeFrame frame("TMainForm");
    auto& button = frame.Add<TFakeControl>("btnStart");
    auto& series = frame.Add<TFakeSeries>("XSeries");
    lang.Translate(frame);
    EXPECT_EQ(frame.Caption, "Hauptfenster");
    EXPECT_EQ(button.Caption, "Start=Los");
    EXPECT_EQ(button.Hint, "Messung starten");
    EXPECT_EQ(series.Title, "X-Abweichung");
}

TEST_F(TTranslate, RebuildsItemListsAndKeepsTheSelectionWithoutAClick) {
    TLang& lang = Language("[TSettings]\r\n"
                           "rgUnits.Items.0=Metrisch\r\n"
                           "rgUnits.Items.1=Zoll\r\n"
                           "rgUnits.Items.2=Gemischt\r\n"
                           "cbMode.Items.0=Langsam\r\n"
                           "cbMode.Items.1=Schnell\r\n");
    TFakeFrame frame("TSettings");
    auto& radio = frame.Add<TFakeControl>("rgUnits", true);
    radio.Items = {"Metric", "Inch", "Mixed"};
    // The click before translation selects Inch and counts once.
    radio.Click(1);
    auto& combo = frame.Add<TFakeControl>("cbMode", true);
    combo.Items = {"Slow", "Fast"};
    combo.Index = -1; // nothing selected
    lang.Translate(frame);
    EXPECT_EQ(radio.Items, (std::vector<std::string>{"Metrisch", "Zoll", "Gemischt"}));
    // Index 1 is selected again after the list is rebuilt, now pointing at Zoll.
    EXPECT_EQ(radio.Index, 1);
    EXPECT_EQ(radio.Clicks, 1); // only the user's click before
    EXPECT_EQ(combo.Items, (std::vector<std::string>{"Langsam", "Schnell"}));
    EXPECT_EQ(combo.Index, -1);
}

TEST_F(TTranslate, ParsesKeysStrictly) {
    // Keys with an empty component or property, or with no dot, are skipped.
    TLang& lang = Language("[TFrame]\r\n"
                           ".caption=no component\r\n"
                           "lbl.=no property\r\n"
                           "lbl=no dot\r\n"
                           "list.items.x=Null\r\n"   // not a number: index 0
                           "list.items.1.2=Eins\r\n" // four parts: index 0 again
                           "list.items.2=Zwei\r\n"
                           "list.items.1=Drei\r\n");
    TFakeFrame frame("TFrame");
    auto& label = frame.Add<TFakeControl>("lbl");
    label.Caption = "untouched";
    auto& list = frame.Add<TFakeControl>("list", true);
    list.Items = {"a", "b", "c"};
    list.Index = 0;
    // Trace: Null clears the list and adds; Eins clears it again and adds, leaving only Eins; Zwei
    // and Drei then append in file order, not by their indexes.
    lang.Translate(frame);
    EXPECT_EQ(label.Caption, "untouched");
    // Each index-0 entry clears and re-selects item 0; every entry appends.
    EXPECT_EQ(list.Items, (std::vector<std::string>{"Eins", "Zwei", "Drei"}));
    EXPECT_EQ(list.Index, 0);
}

TEST_F(TTranslate, SkipsUnknownComponentsAndKeepsGoing) {
    // The entry for gone finds no component, and the entries after it still apply; LBL reaches lbl
    // because component names compare without case.
    TLang& lang = Language("[tframe]\r\n"
                           "gone.caption=weg\r\n"
                           "LBL.caption=Beschriftung\r\n"
                           "lbl.caption=zweites Mal\r\n");
    TFakeFrame frame("TFrame"); // section names compare without case
    auto& label = frame.Add<TFakeControl>("lbl");
    lang.Translate(frame);
    EXPECT_EQ(label.Caption, "Beschriftung"); // the first of a repeated key wins
}

TEST_F(TTranslate, AnExceptionStopsTheFrameAndKeepsWhatWasApplied) {
    TLang& lang = Language("[TFrame]\r\n"
                           "first.caption=Eins\r\n"
                           "broken.caption=kaputt\r\n"
                           "last.caption=Drei\r\n");
    // In the file first comes before broken, so Eins is set, the throw ends the frame, and last
    // keeps its empty caption.
    TFakeFrame frame("TFrame");
    auto& first = frame.Add<TFakeControl>("first");
    frame.Add<TThrowingControl>("broken");
    auto& last = frame.Add<TFakeControl>("last");
    EXPECT_NO_THROW(lang.Translate(frame));
    EXPECT_EQ(first.Caption, "Eins");
    EXPECT_EQ(last.Caption, "");
}

TEST_F(TTranslate, DoesNothingWithoutALanguageOrSection) {
    // Passing false leaves no language chosen, so this first Translate changes nothing.
    TLang& lang = Language("[TFrame]\r\nlbl.caption=Text\r\n", false);
    TFakeFrame frame("TFrame");
    auto& label = frame.Add<TFakeControl>("lbl");
    lang.Translate(frame);
    EXPECT_EQ(label.Caption, "");
    lang.SetLanguage("de");
    TFakeFrame other("TOther");
    auto& otherLabel = other.Add<TFakeControl>("lbl");
    // With de active but no section named TOther, the other frame stays untouched; the first frame
    // then gets its text.
    lang.Translate(other);
    EXPECT_EQ(otherLabel.Caption, "");
    lang.Translate(frame);
    EXPECT_EQ(label.Caption, "Text");
}

} // namespace
} // namespace kyr5
