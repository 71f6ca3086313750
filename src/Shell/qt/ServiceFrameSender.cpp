/*
 * Builds a group box where a frame is typed in and sent to the device the selector has chosen at
 * the moment of the click. Every value is entered in a double spin box; Byte and Word cut it down
 * to the width of its frame field. The two send handlers pass the three header bytes plus either
 * four words or two floats to the device's transmitter.
 */
#include "Shell/qt/ServiceFrameSender.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "Connection/Frames/CommandNumbers.h"
#include "Device/2D.h"
#include "Shell/qt/ServiceDeviceSelector.h"

namespace kyr5 {

namespace {

// Any number from -1e9 to 1e9 is accepted here, so the header and word fields rely on Byte and
// Word for their width; decimals is 0 for the integer fields and 5 for the floats.
QDoubleSpinBox* NumberField(QWidget* parent, int decimals) {
    auto* field = new QDoubleSpinBox(parent);
    field->setDecimals(decimals);
    field->setRange(-1e9, 1e9);
    field->setMinimumWidth(56);
    return field;
}

// Truncated towards zero, then the low bits kept, as the device reads them.
std::uint8_t Byte(const QDoubleSpinBox* field) {
    // For example 300.7 becomes 300, and 300 & 0xFF gives 44; -1 gives 255.
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(field->value()) & 0xFF);
}

std::uint16_t Word(const QDoubleSpinBox* field) {
    // The same cut to 16 bits: 70000 & 0xFFFF gives 4464, and -1 gives 65535.
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(field->value()) & 0xFFFF);
}

} // namespace

TServiceFrameSender::TServiceFrameSender(const TServiceContext& context, QWidget* parent)
    : QGroupBox(parent), btnSendInt(new QPushButton(this)), btnSendFloat(new QPushButton(this)),
      FContext(context), FTexts(*context.Lang) {
    setObjectName(QStringLiteral("grpSendFrame"));
    FTexts.Caption(this, "SendFrame", "Send frame");
    auto* layout = new QGridLayout(this);
    // Keys and English names line up by index with edHeader, whose size of three bounds the loop;
    // captions go in row 0 and their fields in row 1.
    static const char* const kHeaderKeys[] = {"FrameCommand", "FrameId", "FrameDeviceId"};
    static const char* const kHeaderNames[] = {"Command", "Frame id", "Device id"};
    for (std::size_t i = 0; i < edHeader.size(); ++i) {
        auto* caption = new QLabel(this);
        FTexts.Caption(caption, kHeaderKeys[i], kHeaderNames[i]);
        edHeader[i] = NumberField(this, 0);
        edHeader[i]->setObjectName(QStringLiteral("edHeader%1").arg(i));
        FTexts.Accessible(edHeader[i], kHeaderKeys[i], kHeaderNames[i]);
        layout->addWidget(caption, 0, static_cast<int>(i));
        layout->addWidget(edHeader[i], 1, static_cast<int>(i));
    }
    // Words two to a row, the send button beside them.
    for (std::size_t i = 0; i < edWord.size(); ++i) {
        static constexpr const char* kWordKeys[] = {"Word1", "Word2", "Word3", "Word4"};
        static constexpr const char* kWordNames[] = {"Word 1", "Word 2", "Word 3", "Word 4"};
        const QString name = FTexts.Tr(kWordKeys[i], kWordNames[i]);
        // Word i takes rows 2 + (i / 2) * 2 and the next: words 1 and 2 sit in rows 2 and 3, words
        // 3 and 4 in rows 4 and 5, so btnSendInt in row 5, column 2, ends beside the last word
        // row.
        const int row = 2 + static_cast<int>(i / 2) * 2;
        const int column = static_cast<int>(i % 2);
        auto* wordCaption = new QLabel(this);
        FTexts.Caption(wordCaption, kWordKeys[i], kWordNames[i]);
        layout->addWidget(wordCaption, row, column);
        edWord[i] = NumberField(this, 0);
        edWord[i]->setObjectName(QStringLiteral("edWord%1").arg(i + 1));
        edWord[i]->setAccessibleName(name);
        layout->addWidget(edWord[i], row + 1, column);
    }
    for (std::size_t i = 0; i < edFloat.size(); ++i) {
        // Float captions are fixed strings, not translated like the header and word captions.
        const QString name = QStringLiteral("Float %1").arg(i + 1);
        layout->addWidget(new QLabel(name, this), 6, static_cast<int>(i));
        edFloat[i] = NumberField(this, 5);
        edFloat[i]->setObjectName(QStringLiteral("edFloat%1").arg(i + 1));
        edFloat[i]->setAccessibleName(name);
        layout->addWidget(edFloat[i], 7, static_cast<int>(i));
    }
    btnSendInt->setObjectName(QStringLiteral("btnSendIntFrame"));
    btnSendFloat->setObjectName(QStringLiteral("btnSendFloatFrame"));
    FTexts.Caption(btnSendInt, "SendIntFrame", "Send int frame");
    FTexts.Caption(btnSendFloat, "SendFloatFrame", "Send float frame");
    layout->addWidget(btnSendInt, 5, 2);
    layout->addWidget(btnSendFloat, 7, 2);
    connect(btnSendInt, &QPushButton::clicked, this, &TServiceFrameSender::SendIntFrame);
    connect(btnSendFloat, &QPushButton::clicked, this, &TServiceFrameSender::SendFloatFrame);
}

void TServiceFrameSender::SendIntFrame() {
    // Device() is read at click time, so the frame goes to whichever device is selected then.
    FContext.Selector->Device().Transmitter().SendFrame(
        TCommandCode(Byte(edHeader[0])), Byte(edHeader[1]), Byte(edHeader[2]), Word(edWord[0]),
        Word(edWord[1]), Word(edWord[2]), Word(edWord[3]));
}

void TServiceFrameSender::SendFloatFrame() {
    FContext.Selector->Device().Transmitter().SendFrame(
        TCommandCode(Byte(edHeader[0])), Byte(edHeader[1]), Byte(edHeader[2]),
        static_cast<float>(edFloat[0]->value()), static_cast<float>(edFloat[1]->value()));
}

} // namespace kyr5
