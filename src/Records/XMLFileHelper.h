#pragma once

#include <filesystem>
#include <memory>
#include <pugixml.hpp>

#include "Common/DecimalSeparator.h"
#include "Records/MemoryStream.h"

namespace kyr5 {

// Builds or reads one XML document with the root "File", as the single section of a
// configuration file or section 0 of a measurement file. Documents are written as UTF-16
// little-endian with a byte-order mark; reading accepts any encoding the parser detects.
// While the helper lives, the process-wide decimal separator reads '.'.
class TXMLFileHelper {
public:
    TXMLFileHelper();
    ~TXMLFileHelper() = default;
    TXMLFileHelper(const TXMLFileHelper&) = delete;
    TXMLFileHelper& operator=(const TXMLFileHelper&) = delete;

    // Starts a new document (version "1.0", encoding "utf-16") and returns its root "File".
    pugi::xml_node BeginSaveToStream();
    pugi::xml_node BeginSaveToFile() { return BeginSaveToStream(); }
    // The serialised document, positioned at 0; the document is released.
    std::unique_ptr<TMemoryStream> EndSaveToStream();
    // Writes the document as a one-section container; false when that failed.
    bool EndSaveToFile(const std::filesystem::path& path);
    // The one-section container EndSaveToFile writes, in memory.
    TMemoryStream EndSaveToContainer();

    // The root "File" of the document in data, or a null node when it cannot be parsed.
    pugi::xml_node LoadFromStream(const TMemoryStream* data);
    // Reads a one-section container at path and parses it; a null node on any failure.
    pugi::xml_node LoadFromFile(const std::filesystem::path& path);
    // The same for container bytes in memory; FileData is consumed.
    pugi::xml_node LoadFromContainer(TMemoryStream& FileData);

    char FOldSeparator;

private:
    TPointDecimalHold FPointDecimal;
    pugi::xml_document FXML;
};

} // namespace kyr5
