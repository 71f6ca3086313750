// The Qt parts of the shell on their own: main loop, redraw coalescing, page manager, frame
// holder, method button row, translation binding.
#include <atomic>
#include <stdexcept>
#include <thread>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Common/qt/CoalescedRedraw.h"
#include "Common/qt/FontLabelScaler.h"
#include "Common/qt/QtMainLoop.h"
#include "GuiTestSupport.h"
#include "Lang/Lang.h"
#include "Lang/qt/QtTranslatable.h"
#include "Shell/ApplicationManager.h"
#include "Shell/SingleInstance.h"
#include "Shell/qt/Loading.h"
#include "Shell/qt/MethodChoiceFrame.h"
#include "Shell/qt/ObjectHandler.h"
#include "Shell/qt/Startup.h"
#include "Shell/qt/ViewManager.h"

namespace kyr5::test {

// Tests the shell's Qt parts built on their own, without a main window; each slot makes its
// objects locally, so no slot depends on another.
class TQtPartsTest final : public QObject {
    Q_OBJECT

private slots:
    void mainLoopRunsPostsAndTimersOnTheGuiThread();
    void closedMainLoopReleasesWaitingThreads();
    void redrawsAreCoalesced();
    void labelFontFitsTheLabel();
    void pageManagerFindsPagesByExactName();
    void frameHolderOwnsAndFreesItsFrames();
    void methodButtonsFillTheRowCentred();
    void translationReachesCaptionsHintsItemsAndTitles();
    void secondCopyAndSmallScreenAreRefused();
    void splashConnectsTheOnlyDetectorAndCloses();
    void splashWithSeveralDevicesWaitsForAChoice();
};

// The loop is made on the test's own thread, which is the GUI thread, so IsMainThread is true here
// and false on the worker.
void TQtPartsTest::mainLoopRunsPostsAndTimersOnTheGuiThread() {
    TQtMainLoop loop;
    QVERIFY(loop.IsMainThread());
    std::atomic<int> ranOnMain{0};
    std::atomic<int> ranElsewhere{0};
    std::thread worker([&] {
        QVERIFY(!loop.IsMainThread());
        // Post returns at once, while PostAndWait blocks the worker until the GUI thread has run
        // the task; each task counts which thread it ran on.
        loop.Post([&] { (loop.IsMainThread() ? ranOnMain : ranElsewhere)++; });
        loop.PostAndWait([&] { (loop.IsMainThread() ? ranOnMain : ranElsewhere)++; });
    });
    // PostAndWait from the worker needs the GUI thread to serve it.
    QTRY_COMPARE(ranOnMain.load(), 2);
    // Joined only after QTRY_COMPARE has processed events: joining first would deadlock, since the
    // worker waits in PostAndWait for a GUI thread that would be waiting in join.
    worker.join();
    QCOMPARE(ranElsewhere.load(), 0);

    int ticks = 0;
    // The returned id is what StopTimer takes; the third argument true used below makes that timer
    // fire once.
    const auto periodic = loop.StartTimer(5, [&] { ++ticks; });
    bool once = false;
    loop.StartTimer(
        5, [&] { once = true; }, true);
    QTRY_VERIFY(ticks >= 3 && once);
    loop.StopTimer(periodic);
    const int stoppedAt = ticks;
    // 50 ms is ten periods of the 5 ms timer, so any tick still running after StopTimer would show
    // as a change.
    QTest::qWait(50);
    QCOMPARE(ticks, stoppedAt);
}

void TQtPartsTest::closedMainLoopReleasesWaitingThreads() {
    auto loop = std::make_unique<TQtMainLoop>();
    std::atomic<bool> returned{false};
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        loop->PostAndWait([&] { ran = true; });
        returned = true;
    });
    // The GUI thread does not serve it (no event processing here); Close releases it.
    while (!returned) {
        loop->Close();
        std::this_thread::yield();
    }
    worker.join();
    loop.reset(); // the queued task is dropped with the loop
    // Events are processed after the loop is gone so that a task still queued would get its chance
    // to run; ran staying false shows it was dropped.
    QCoreApplication::processEvents();
    QVERIFY(!ran);
}

void TQtPartsTest::redrawsAreCoalesced() {
    std::atomic<int> draws{0};
    TCoalescedRedraw redraw([&] { ++draws; });
    QElapsedTimer elapsed;
    elapsed.start();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // 2000 requests with a 5 ms pause every 100 give 20 pauses, at least 100 ms in all, so the
        // requests span several redraw intervals.
        for (int i = 0; i < 2000; ++i) {
            redraw.Request();
            if (i % 100 == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        done = true;
    });
    QTRY_VERIFY(done);
    worker.join();
    QTRY_VERIFY(draws >= 1);
    // Waiting two intervals lets the trailing redraw fire before the count is checked.
    QTest::qWait(2 * TCoalescedRedraw::kDefaultIntervalMs);
    // At most one redraw per 40 ms of the time the requests took, plus the last one.
    const qint64 bound = elapsed.elapsed() / TCoalescedRedraw::kDefaultIntervalMs + 2;
    QVERIFY2(draws <= bound, qPrintable(QString("%1 draws, bound %2").arg(draws).arg(bound)));
    // A request after the pass is drawn.
    const int before = draws;
    redraw.Request();
    // Exactly one more draw is expected: one request after a quiet pass is drawn once, not dropped
    // and not doubled.
    QTRY_COMPARE(draws.load(), before + 1);
}

void TQtPartsTest::labelFontFitsTheLabel() {
    // The fitted size is the largest at which the widest line and all lines fit.
    auto Fits = [](const QLabel& label, int size) {
        QFont font = label.font();
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        int widest = 0;
        const QStringList lines = label.text().split('\n');
        for (const QString& line : lines) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        // The check leaves 6 px of the label's height free; every line's height counts, and only
        // the widest line's width.
        return widest <= label.width() &&
               metrics.height() * static_cast<int>(lines.size()) <= label.height() - 6;
    };
    QLabel narrow(QStringLiteral("X: -1234,5 µm"));
    narrow.resize(200, 200);
    QLabel wide(QStringLiteral("Y: 1 µm"));
    wide.resize(600, 200);
    QLabel twoLines(QStringLiteral("Total error\nTool axis 1 error"));
    twoLines.resize(600, 60);
    TFontLabelScaler scaler;
    // The second argument caps the fitted size, as init(1, 10) below shows.
    scaler.init(1, 200);
    for (QLabel* label : {&narrow, &wide, &twoLines}) {
        const int size = scaler.FittedFontSize(*label);
        // Fitting at the size but not at one pixel more means the size found is the largest that
        // fits.
        QVERIFY2(Fits(*label, size) && !Fits(*label, size + 1), qPrintable(label->text()));
    }
    // The wide label has shorter text and three times the width, so it must get the larger font.
    QVERIFY(scaler.FittedFontSize(wide) > scaler.FittedFontSize(narrow));

    // A group shares the smallest size; the maximum caps it.
    scaler.calculateFittedFontSize({&narrow, &wide}, 1);
    // The group shares the smallest size of its members, which here is the narrow label's own
    // fitted size.
    QCOMPARE(wide.font().pixelSize(), narrow.font().pixelSize());
    QCOMPARE(narrow.font().pixelSize(), scaler.FittedFontSize(narrow));
    scaler.init(1, 10);
    scaler.fitLabelText(&wide);
    // Capped to 10 even though the wide label would fit a much larger font.
    QCOMPARE(wide.font().pixelSize(), 10);

    // Queued to the main thread; dropped when the label is gone.
    TQtMainLoop loop;
    scaler.init(1, 200);
    auto* queued = new QLabel(QStringLiteral("X: 1 µm"));
    queued->resize(400, 100);
    // The fitting is queued to the loop rather than done at once; QTRY processes events until it
    // has run.
    scaler.fitLabelTextAndSynchronize(loop, queued);
    QTRY_COMPARE(queued->font().pixelSize(), scaler.FittedFontSize(*queued));
    scaler.fitLabelTextAndSynchronize(loop, queued);
    delete queued;
    // The second queued fitting runs only now, after its label was deleted; the test passes if
    // that run leaves the freed label alone.
    QCoreApplication::processEvents();
}

void TQtPartsTest::pageManagerFindsPagesByExactName() {
    QTabWidget pages;
    for (const char* name : {"tsMethodChoice", "Axial", "Straightness"}) {
        auto* page = new QWidget;
        page->setObjectName(name);
        pages.addTab(page, name);
    }
    TViewManager manager(&pages);
    // Names must match exactly: the lower-case "axial" is not found and gives -1.
    QCOMPARE(manager.findPageByName("Axial"), 1);
    QCOMPARE(manager.findPageByName("axial"), -1);
    QVERIFY(manager.setPage("Straightness"));
    QCOMPARE(pages.currentIndex(), 2);
    bool thrown = false;
    try {
        // A missing name throws std::out_of_range with the message checked below, and the current
        // page stays at index 2.
        manager.setPage("Missing");
    } catch (const std::out_of_range& e) {
        thrown = QString(e.what()) == "The tab does not exist.";
    }
    QVERIFY(thrown);
    QCOMPARE(pages.currentIndex(), 2);
}

void TQtPartsTest::frameHolderOwnsAndFreesItsFrames() {
    TObjectHandler holder;
    // Deleting everything from an empty holder is a no-op.
    holder.DeletetAll(); // empty: nothing happens
    QVERIFY(holder.getList().empty());
    QWidget parent;
    // QPointer turns null when its widget is destroyed, which is how the test sees what the holder
    // freed.
    QPointer<QWidget> first = new QWidget(&parent);
    QPointer<QWidget> second = new QWidget(&parent);
    QPointer<QWidget> third = new QWidget(&parent);
    holder.add(first);
    holder.add(second);
    holder.add(third);
    // Removes by index, here the second widget, and frees it.
    holder.remove(1);
    QVERIFY(second.isNull());
    QCOMPARE(holder.getList().size(), 2u);
    delete third.data(); // freed elsewhere: the holder does not free it twice
    // Deleting the third widget elsewhere also drops it from the list, leaving one entry.
    QCOMPARE(holder.getList().size(), 1u);
    holder.DeletetAll();
    QVERIFY(first.isNull());
    QVERIFY(holder.getList().empty());
}

void TQtPartsTest::methodButtonsFillTheRowCentred() {
    QWidget page;
    page.resize(1100, 700);
    auto* frame = new TMethodChoiceFrame(&page, {});
    frame->MethodPanel()->setGeometry(0, 0, 1000, 400);
    frame->arrangeButtons();
    const char* row[] = {"btnAxial", "btnStraightness", "btnSquareness", "live_measure_btn"};
    for (int i = 0; i < 4; ++i) {
        auto* button = frame->MethodPanel()->findChild<QToolButton*>(row[i]);
        QVERIFY(button != nullptr);
        // Four 230 px buttons with 20 px gaps take 4 × 250 = 1000 px; starting at x = 10 the last
        // ends at 10 + 3 × 250 + 230 = 990, leaving 10 px on each side. Vertically (400 - 150) / 2
        // = 125 centres them.
        QCOMPARE(button->geometry(), QRect(10 + i * 250, 125, 230, 150));
    }
}

// Writes a language file as the program's files are: UTF-16 LE with a byte-order mark.
void WriteLanguageFile(const QString& path, const QString& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The two bytes are the little-endian byte-order mark.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // Each UTF-16 unit is written low byte first; characters outside the basic plane arrive as
        // two QChar surrogates and are written as two units.
        bytes.append(static_cast<char>(unit & 0xFF));
        bytes.append(static_cast<char>(unit >> 8));
    }
    file.write(bytes);
}

// The file mixes key forms on purpose: a lower-case caption key, Items lists for a radio group and
// a combo box, a hint-only button, and missing.Caption, which names no widget.
void TQtPartsTest::translationReachesCaptionsHintsItemsAndTitles() {
    QTemporaryDir folder;
    WriteLanguageFile(folder.filePath("KYR_5_Deutsch.lng"),
                      "[ID]\r\nLangId=de\r\nLangName=Deutsch\r\n"
                      "[Strings]\r\nDoYouWantToExit=Wollen Sie beenden\r\n"
                      "[TestFrame]\r\nTestFrame.Caption=Prüfrahmen\r\n"
                      "btnStart.Caption=Start!\r\nbtnStart.Hint=Startet die Messung\r\n"
                      "lblInfo.caption=Hinweis\r\nmissing.Caption=nothing\r\n"
                      "rgMode.Items.0=Eins\r\nrgMode.Items.1=Zwei\r\nrgMode.Items.2=Drei\r\n"
                      "cbUnit.Items.0=mm\r\ncbUnit.Items.1=Zoll\r\n"
                      "grpBox.Caption=Gruppe\r\nbtnZoom.Hint=Vergrößern\r\n");
    // Loads only the temporary folder; SetLanguage("de") picks the file whose LangId is de.
    TLang lang(std::vector<std::filesystem::path>{folder.path().toStdString()});
    lang.SetLanguage("de");
    // The second argument is the text used when the key is absent; here the German entry is found.
    QCOMPARE(lang.GetString("DoYouWantToExit", "Do You want to exit"), "Wollen Sie beenden");

    QWidget frame;
    frame.setObjectName("TestFrame");
    auto* start = new QPushButton("Start", &frame);
    start->setObjectName("btnStart");
    auto* info = new QLabel("Info", &frame);
    info->setObjectName("LBLINFO"); // component names compare without case
    info->setAccessibleName(info->text());
    auto* group = new QGroupBox("Mode", &frame);
    group->setObjectName("rgMode");
    QRadioButton* radios[3];
    for (int i = 0; i < 3; ++i) {
        radios[i] = new QRadioButton(QString::number(i), group);
    }
    // The checked radio and the toggle counter let the test show that translating changes texts
    // without changing state or firing toggled.
    radios[1]->setChecked(true);
    int clicks = 0;
    for (QRadioButton* radio : radios) {
        connect(radio, &QRadioButton::toggled, [&clicks] { ++clicks; });
    }
    auto* combo = new QComboBox(&frame);
    combo->setObjectName("cbUnit");
    combo->addItems({"mm", "inch"});
    combo->setCurrentIndex(1);
    auto* box = new QGroupBox("Box", &frame);
    box->setObjectName("grpBox");
    auto* zoom = new QToolButton(&frame); // icon only: named by its hint
    zoom->setObjectName("btnZoom");
    zoom->setToolTip("Zoom in");
    zoom->setAccessibleName(zoom->toolTip());

    // Translate walks the frame and its children, matching object names to the keys of the section
    // named after the frame.
    TQtTranslatable::Translate(lang, &frame);
    QCOMPARE(frame.windowTitle(), QStringLiteral("Prüfrahmen"));
    QCOMPARE(start->text(), QStringLiteral("Start!"));
    QCOMPARE(start->toolTip(), QStringLiteral("Startet die Messung"));
    QCOMPARE(info->text(), QStringLiteral("Hinweis"));
    QCOMPARE(radios[0]->text(), QStringLiteral("Eins"));
    QCOMPARE(radios[2]->text(), QStringLiteral("Drei"));
    QVERIFY(radios[1]->isChecked());
    QCOMPARE(clicks, 0);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(1), QStringLiteral("Zoll"));
    // Replacing item texts keeps the combo's item count and its current index.
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(box->title(), QStringLiteral("Gruppe"));
    QCOMPARE(zoom->accessibleName(), QStringLiteral("Vergrößern"));
    QCOMPARE(info->accessibleName(), QStringLiteral("Hinweis"));
    QCOMPARE(start->accessibleName(), QString()); // a name of its own is not made from the hint

    lang.SetLanguage("en");
    // The folder has no English file, so switching to en restores each widget's earlier text: the
    // button had no hint, so its tooltip becomes empty, while the zoom button's hint and
    // accessible name return to "Zoom in".
    TQtTranslatable::Translate(lang, &frame);
    QCOMPARE(start->toolTip(), QStringLiteral(""));
    QCOMPARE(zoom->toolTip(), QStringLiteral("Zoom in"));
    QCOMPARE(zoom->accessibleName(), QStringLiteral("Zoom in"));
    QCOMPARE(info->accessibleName(), QStringLiteral("Info"));
}

void TQtPartsTest::secondCopyAndSmallScreenAreRefused() {
    // The first instance is kept alive for the whole test, so the second, made while it exists, is
    // not the first.
    const TSingleInstance first(TApplicationManager::GetAppName());
    QVERIFY(first.IsFirst());
    QVERIFY(TStartup::CheckSingleInstance(first));
    const TSingleInstance second(TApplicationManager::GetAppName());
    QString shown;
    // Armed before the call that shows the message; the helper answers Ok and copies the box's
    // text into shown.
    AnswerNextMessageBox(QMessageBox::Ok, &shown);
    QVERIFY(!TStartup::CheckSingleInstance(second));
    QCOMPARE(shown, QStringLiteral("Program is already running!"));

    // 1280 × 720 is the smallest size accepted; one pixel less in height is refused with a
    // message.
    QVERIFY(TStartup::CheckScreenSize(QSize(1280, 720)));
    AnswerNextMessageBox(QMessageBox::Ok, &shown);
    QVERIFY(!TStartup::CheckScreenSize(QSize(1280, 719)));
    QCOMPARE(shown, QStringLiteral("Minimum supported resolution: 1280 x 720!"));
}

void TQtPartsTest::splashConnectsTheOnlyDetectorAndCloses() {
    // The search has ended before the splash shows: it must still close (a modal loop
    // started after the close would wait for ever; the guard ends the test instead).
    TLoading splash;
    std::vector<std::string> connected;
    // Three callbacks: whether the search has ended, the names found, and what to call to connect
    // a name.
    splash.CreateTimer({[] { return true; },
                        [] {
                            return std::vector<std::string>{"KYR5L_USB000002", "KYR5D_USB000001"};
                        },
                        [&](const std::string& name) { connected.push_back(name); }});
    bool guardFired = false;
    // A 5 s guard rejects the splash, so a hang ends with Rejected and a failed comparison instead
    // of a stuck test.
    QTimer::singleShot(5000, &splash, [&] {
        guardFired = true;
        splash.reject();
    });
    QCOMPARE(splash.Run(), int(QDialog::Accepted));
    QVERIFY(!guardFired);
    // Of the two names, only the KYR5D one is passed to the connect callback, and the splash is
    // accepted without a user choice.
    QCOMPARE(connected, std::vector<std::string>{"KYR5D_USB000001"});
}

void TQtPartsTest::splashWithSeveralDevicesWaitsForAChoice() {
    TLoading splash;
    bool ended = false;
    std::vector<std::string> connected;
    splash.CreateTimer({[&] { return ended; },
                        [] {
                            return std::vector<std::string>{"KYR5D_USB000001", "KYR5D_BT000003"};
                        },
                        [&](const std::string& name) { connected.push_back(name); }});
    splash.show();
    QTest::qWait(50);
    // While the ended callback returns false the watchdog does not run.
    QVERIFY(!splash.IsWatchdogRunning()); // the search still runs
    ended = true;
    // Once the search ends with two detectors, the splash stays open and connects nothing until
    // the user chooses.
    QTRY_VERIFY_WITH_TIMEOUT(splash.IsWatchdogRunning(), 3000);
    QVERIFY(!splash.IsFinished());
    QVERIFY(connected.empty());
    auto* list = splash.findChild<QListWidget*>("lstDevices");
    QCOMPARE(list->count(), 2);
    list->item(1)->setSelected(true);
    QTest::mouseClick(splash.findChild<QPushButton*>("btnConnect"), Qt::LeftButton);
    // Choosing the second row and clicking connect finishes the splash at once and connects that
    // name.
    QVERIFY(splash.IsFinished());
    QCOMPARE(connected, std::vector<std::string>{"KYR5D_BT000003"});
}

// Entry point declared in GuiTestSupport.h; it returns the result of QTest::qExec for this class.
int RunQtPartsTests(int argc, char** argv) {
    TQtPartsTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace kyr5::test

#include "QtPartsTest.moc"
