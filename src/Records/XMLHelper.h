#pragma once

#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "Records/DateTime.h"

namespace kyr5 {

// Typed values as XML child elements and attributes. Every "Add" creates a new child
// element (or attribute); every "Read" looks up the first child of that name. An absent or
// malformed value reads as the type's default (empty, 0, false, 1 January 1900), never
// raises. Numbers are always written and read with '.', whatever the user's separator.
class TXMLHelper {
public:
    static pugi::xml_node AddNewStringValue(pugi::xml_node node, const char* name,
                                            const std::string& Value);
    static std::string ReadStringValue(pugi::xml_node node, const char* name);

    static pugi::xml_node AddNewIntegerValue(pugi::xml_node node, const char* name,
                                             std::int32_t Value);
    static std::int32_t ReadIntegerValue(pugi::xml_node node, const char* name);

    static pugi::xml_node AddNewDoubleValue(pugi::xml_node node, const char* name, double Value);
    static double ReadDoubleValue(pugi::xml_node node, const char* name);
    // The node's own text as a number.
    static double ReadDoubleValue(pugi::xml_node node);

    static pugi::xml_node AddNewBooleanValue(pugi::xml_node node, const char* name, bool Value);
    static bool ReadBooleanValue(pugi::xml_node node, const char* name);

    // "dd-mm-yyyy hh:mm:ss", 24-hour clock.
    static pugi::xml_node AddNewDateTimeValue(pugi::xml_node node, const char* name,
                                              const TDateTime& Value);
    static TDateTime ReadDateTimeValue(pugi::xml_node node, const char* name);

    static void AddIntegerAttribute(pugi::xml_node node, const char* name, std::int32_t value);
    static std::int32_t ReadIntegerAttribute(pugi::xml_node node, const char* name);
    static void AddStringAttribute(pugi::xml_node node, const char* name, const std::string& value);
    static std::string ReadStringAttribute(pugi::xml_node node, const char* name);

    // The text forms used above, for callers that build their own elements.
    static std::string DoubleToText(double Value);
    static double TextToDouble(const std::string& Text);
    static std::string DateTimeToText(const TDateTime& Value);
    static TDateTime TextToDateTime(const std::string& Text);
    static std::int32_t TextToInteger(const std::string& Text);
};

} // namespace kyr5
