/*
 * Converts typed values to and from element text and attributes, routing every number through
 * fixed text forms with '.' so files read the same whatever the user's separator. Writers always
 * append a new child or attribute, and readers take the first match. A missing node reads as empty
 * text, which the converters turn into 0, false or a default-constructed date. Doubles are written
 * in their shortest round-trip form, and dates use a day-first layout that the parser checks
 * strictly.
 */
#include "Records/XMLHelper.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "Common/Format.h"

namespace kyr5 {

namespace {

// Lays out the shortest round-trip digits of Value: plain decimal notation for magnitudes
// from 0.00001 up to 1E15, otherwise "d.dddE-x" without a plus sign or leading zeros.
std::string ShortestGeneral(double Value) {
    // NaN and infinities have no digits to lay out, so they get uppercase names; zero is spelled
    // directly and keeps its sign.
    if (std::isnan(Value))
        return "NAN";
    if (std::isinf(Value))
        return Value < 0 ? "-INF" : "INF";
    if (Value == 0.0)
        return std::signbit(Value) ? "-0" : "0";
    char Buffer[64];
    // Scientific form without a precision gives the shortest digits that round-trip, for example
    // 1234.5 as "1.2345e+03". The loop below then splits that text into sign, bare digits and
    // exponent.
    const auto Result =
        std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::scientific);
    const std::string Text(Buffer, Result.ptr);
    const std::size_t ExponentAt = Text.find('e');
    const int Exponent = std::atoi(Text.c_str() + ExponentAt + 1);
    std::string Sign;
    std::string Digits;
    for (std::size_t i = 0; i < ExponentAt; ++i) {
        if (Text[i] == '-')
            Sign = "-";
        else if (Text[i] != '.')
            Digits += Text[i];
    }
    // Exponent form, for example: 1.5e-7 becomes "1.5E-7" and 2e20 becomes "2E20".
    if (Exponent < -5 || Exponent >= 15) {
        std::string Mantissa = Digits.substr(0, 1);
        if (Digits.size() > 1)
            Mantissa += "." + Digits.substr(1);
        return Sign + Mantissa + "E" + std::to_string(Exponent);
    }
    // Example: 0.00012 has digits "12" and exponent -4, giving "0." plus three zeros plus "12",
    // which is "0.00012".
    if (Exponent < 0)
        return Sign + "0." + std::string(static_cast<std::size_t>(-Exponent - 1), '0') + Digits;
    // Example: 1234.5 has exponent 3, so 4 integer digits, giving "1234.5"; 1200 has digits "12",
    // which are padded with zeros to "1200".
    const auto IntegerDigits = static_cast<std::size_t>(Exponent) + 1;
    if (Digits.size() <= IntegerDigits)
        return Sign + Digits + std::string(IntegerDigits - Digits.size(), '0');
    return Sign + Digits.substr(0, IntegerDigits) + "." + Digits.substr(IntegerDigits);
}

// Reads an unsigned decimal field of 1 to Width digits at Pos.
bool ReadField(const std::string& Text, std::size_t& Pos, std::size_t Width, int& Value) {
    const std::size_t Start = Pos;
    Value = 0;
    // Stops after Width digits or at the first non-digit; for example, with Width 2 the text "123"
    // yields 12 and leaves Pos on the "3".
    while (Pos < Text.size() && Pos - Start < Width && Text[Pos] >= '0' && Text[Pos] <= '9')
        Value = Value * 10 + (Text[Pos++] - '0');
    // False only when no digit was read at all.
    return Pos > Start;
}

bool Expect(const std::string& Text, std::size_t& Pos, char Separator) {
    if (Pos >= Text.size() || Text[Pos] != Separator)
        return false;
    ++Pos;
    return true;
}

} // namespace

std::string TXMLHelper::DoubleToText(double Value) {
    return ShortestGeneral(Value);
}

double TXMLHelper::TextToDouble(const std::string& Text) {
    return ParseFloat(Text, '.').value_or(0.0);
}

std::int32_t TXMLHelper::TextToInteger(const std::string& Text) {
    // Values outside the 32-bit range read as 0, like unparsable text, rather than being
    // truncated.
    const auto Value = ParseInt(Text);
    if (!Value || *Value < std::numeric_limits<std::int32_t>::min() ||
        *Value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(*Value);
}

std::string TXMLHelper::DateTimeToText(const TDateTime& Value) {
    char Buffer[64];
    // Fields are zero-padded, day, month and hour fields to two digits and the year to four, in
    // day-month-year order.
    std::snprintf(Buffer, sizeof Buffer, "%02d-%02d-%04d %02d:%02d:%02d", Value.Day, Value.Month,
                  Value.Year, Value.Hour, Value.Minute, Value.Second);
    return Buffer;
}

TDateTime TXMLHelper::TextToDateTime(const std::string& Text) {
    TDateTime Result;
    std::size_t Pos = 0;
    // Leading spaces are skipped; the date part is required and the time part is optional.
    while (Pos < Text.size() && Text[Pos] == ' ')
        ++Pos;
    bool Ok = ReadField(Text, Pos, 2, Result.Day) && Expect(Text, Pos, '-') &&
              ReadField(Text, Pos, 2, Result.Month) && Expect(Text, Pos, '-') &&
              ReadField(Text, Pos, 4, Result.Year);
    // Anything after the year must be a space and hh:mm, optionally followed by :ss, then only
    // trailing spaces; otherwise the whole text is rejected. A time without seconds leaves Second
    // at its default.
    if (Ok && Pos < Text.size()) {
        Ok = Expect(Text, Pos, ' ') && ReadField(Text, Pos, 2, Result.Hour) &&
             Expect(Text, Pos, ':') && ReadField(Text, Pos, 2, Result.Minute);
        if (Ok && Pos < Text.size())
            Ok = Expect(Text, Pos, ':') && ReadField(Text, Pos, 2, Result.Second);
        while (Ok && Pos < Text.size() && Text[Pos] == ' ')
            ++Pos;
        Ok = Ok && Pos == Text.size();
    }
    // Any parse failure, or fields that IsValidDateTime rejects, yields a default-constructed
    // value rather than partly filled fields.
    if (!Ok || !IsValidDateTime(Result))
        return TDateTime{};
    return Result;
}

pugi::xml_node TXMLHelper::AddNewStringValue(pugi::xml_node node, const char* name,
                                             const std::string& Value) {
    pugi::xml_node Child = node.append_child(name);
    Child.text().set(Value.c_str(), Value.size());
    return Child;
}

std::string TXMLHelper::ReadStringValue(pugi::xml_node node, const char* name) {
    return node.child(name).text().get();
}

pugi::xml_node TXMLHelper::AddNewIntegerValue(pugi::xml_node node, const char* name,
                                              std::int32_t Value) {
    return AddNewStringValue(node, name, std::to_string(Value));
}

std::int32_t TXMLHelper::ReadIntegerValue(pugi::xml_node node, const char* name) {
    return TextToInteger(ReadStringValue(node, name));
}

pugi::xml_node TXMLHelper::AddNewDoubleValue(pugi::xml_node node, const char* name, double Value) {
    return AddNewStringValue(node, name, DoubleToText(Value));
}

double TXMLHelper::ReadDoubleValue(pugi::xml_node node, const char* name) {
    return TextToDouble(ReadStringValue(node, name));
}

double TXMLHelper::ReadDoubleValue(pugi::xml_node node) {
    return TextToDouble(node.text().get());
}

pugi::xml_node TXMLHelper::AddNewBooleanValue(pugi::xml_node node, const char* name, bool Value) {
    return AddNewStringValue(node, name, Value ? "true" : "false");
}

bool TXMLHelper::ReadBooleanValue(pugi::xml_node node, const char* name) {
    // Only the exact text "true" reads as true; "True", "1" or a missing element all read as
    // false.
    return ReadStringValue(node, name) == "true";
}

pugi::xml_node TXMLHelper::AddNewDateTimeValue(pugi::xml_node node, const char* name,
                                               const TDateTime& Value) {
    return AddNewStringValue(node, name, DateTimeToText(Value));
}

TDateTime TXMLHelper::ReadDateTimeValue(pugi::xml_node node, const char* name) {
    return TextToDateTime(ReadStringValue(node, name));
}

void TXMLHelper::AddIntegerAttribute(pugi::xml_node node, const char* name, std::int32_t value) {
    node.append_attribute(name).set_value(std::to_string(value).c_str());
}

std::int32_t TXMLHelper::ReadIntegerAttribute(pugi::xml_node node, const char* name) {
    // A missing attribute gives empty text and so reads as 0.
    return TextToInteger(node.attribute(name).value());
}

void TXMLHelper::AddStringAttribute(pugi::xml_node node, const char* name,
                                    const std::string& value) {
    node.append_attribute(name).set_value(value.c_str(), value.size());
}

std::string TXMLHelper::ReadStringAttribute(pugi::xml_node node, const char* name) {
    return node.attribute(name).value();
}

} // namespace kyr5
