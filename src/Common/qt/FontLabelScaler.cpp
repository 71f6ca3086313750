/*
 * Picks font pixel sizes so that label text fits its label. Lines splits the text into lines, or
 * into words for wrapping labels. WidthFit and HeightFit each step up from the minimum size and
 * stop at the first size that overflows, and FittedFontSize takes the smaller of the two results.
 * calculateFittedFontSize gives the first n + 1 labels the smallest fitted size, and
 * fitLabelTextAndSynchronize defers that work through the main loop behind a liveness guard.
 */
#include "Common/qt/FontLabelScaler.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>

#include "Common/MainLoop.h"

namespace kyr5 {

namespace {

// The label's text as it breaks into lines: at line breaks, or at blanks when it wraps.
std::vector<QString> Lines(const QLabel& lbl) {
    QString text = lbl.text();
    // This normalises the text so a CRLF line break splits like a plain line break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A wrapping label is split into words, so WidthFit then only requires the longest word to fit
    // on one row.
    const QChar separator = lbl.wordWrap() ? QLatin1Char(' ') : QLatin1Char('\n');
    std::vector<QString> lines;
    for (const QString& line : text.split(separator)) {
        lines.push_back(line);
    }
    return lines;
}

// The rows the words of a wrapping label take: a word starts a new row when the row would
// reach the label's width.
int Rows(const QFontMetrics& metrics, const std::vector<QString>& words, int width) {
    const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
    int rows = 1;
    int running = 0;
    for (const QString& word : words) {
        const int advance = metrics.horizontalAdvance(word);
        // A new row starts when the words already on the row, plus a blank and the next word,
        // would reach or pass the width. A first word wider than the label still takes only one
        // row.
        if (running > 0 && running + blank + advance >= width) {
            ++rows;
            running = 0;
        }
        running += (running > 0 ? blank : 0) + advance;
    }
    return rows;
}

QFont WithSize(const QLabel& lbl, int size) {
    QFont font = lbl.font();
    font.setPixelSize(size);
    return font;
}

} // namespace

void TFontLabelScaler::init(int minFontSize, int maxFontSize) {
    FMinFontSize = std::max(1, minFontSize);
    FMaxFontSize = std::max(FMinFontSize, maxFontSize);
}

int TFontLabelScaler::WidthFit(const QLabel& lbl, const std::vector<QString>& lines) const {
    for (int size = FMinFontSize; size <= FMaxFontSize; ++size) {
        const QFontMetrics metrics(WithSize(lbl, size));
        int widest = 0;
        for (const QString& line : lines) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        if (widest > lbl.width()) {
            // Returns the size just before the first overflow, never below the minimum; if even
            // the minimum overflows, the minimum is returned.
            return std::max(FMinFontSize, size - 1);
        }
    }
    return FMaxFontSize;
}

int TFontLabelScaler::HeightFit(const QLabel& lbl, const std::vector<QString>& lines) const {
    // A margin keeps the text off the label's edge.
    const int room = lbl.height() - 6;
    int fitted = FMinFontSize;
    for (int size = FMinFontSize; size <= FMaxFontSize; ++size) {
        const QFontMetrics metrics(WithSize(lbl, size));
        const int rows =
            lbl.wordWrap() ? Rows(metrics, lines, lbl.width()) : static_cast<int>(lines.size());
        // The rows times the line height must fit. Wrapped rows are recounted at each size, since
        // larger text wraps sooner.
        if (metrics.height() * rows > room) {
            return fitted;
        }
        fitted = size;
    }
    // If every size up to the maximum fits, the maximum is returned.
    return fitted;
}

int TFontLabelScaler::FittedFontSize(const QLabel& lbl) const {
    const std::vector<QString> lines = Lines(lbl);
    return std::min(WidthFit(lbl, lines), HeightFit(lbl, lines));
}

void TFontLabelScaler::calculateFittedFontSize(const std::vector<QLabel*>& lblList, int n) {
    // n counts from zero and is capped at the list size; n = 2 with five labels fits the first
    // three.
    const int count = std::min(static_cast<int>(lblList.size()), n + 1);
    if (count <= 0) {
        return;
    }
    int smallest = FMaxFontSize;
    for (int i = 0; i < count; ++i) {
        smallest = std::min(smallest, FittedFontSize(*lblList[i]));
    }
    for (int i = 0; i < count; ++i) {
        // Each label keeps its own family and style; only the pixel size changes.
        lblList[i]->setFont(WithSize(*lblList[i], smallest));
    }
}

void TFontLabelScaler::fitLabelText(QLabel* lbl) {
    calculateFittedFontSize({lbl}, 0);
}

void TFontLabelScaler::fitLabelTextAndSynchronize(TMainLoop& mainLoop, QLabel* lbl) {
    // The QPointer becomes null if the label is destroyed before the task runs, and the guard
    // drops the task if the scaler is gone.
    mainLoop.Post(FLiveness.Guard([this, label = QPointer<QLabel>(lbl)] {
        if (label != nullptr) {
            fitLabelText(label);
        }
    }));
}

} // namespace kyr5
