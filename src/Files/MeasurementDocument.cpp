/*
 * Builds and reads the two sections of a measurement file. MeasurementDocument writes section 0 as
 * an XML document, and MeasurementContainer packs it together with a series section through
 * TMeasurementFile. LoadMeasurementContainer unpacks file bytes into the same two streams, and
 * ReadMeasurementDocument fills the information and configuration records from section 0.
 * MeasurementTypeOfFile chains reading the file, unpacking it and parsing the document, and
 * reports only the configured measurement type.
 */
#include "Files/MeasurementDocument.h"

#include "Records/DateTime.h"
#include "Records/FileIO.h"
#include "Records/MeasurementFile.h"
#include "Records/XMLFileHelper.h"
#include "Records/XMLHelper.h"

namespace kyr5 {

TMemoryStream MeasurementDocument(TMeasurementInfo& Info, const TMeasurementConfig& Config,
                                  const std::filesystem::path& path) {
    TXMLFileHelper Helper;
    pugi::xml_node Root = Helper.BeginSaveToStream();
    pugi::xml_node FileInfo = Root.append_child("FileInfo");
    TXMLHelper::AddIntegerAttribute(FileInfo, "version", 1);
    TXMLHelper::AddNewDateTimeValue(FileInfo, "CreateDateTime", NowUtc());
    TXMLHelper::AddNewStringValue(FileInfo, "SoftwareVersion", kSoftwareVersion);
    // Set before SaveToXML so that the document stores the name the file is saved under, e.g.
    // "run.kyr4" for a path ending in that name.
    Info.SetFileName(path.filename().string());
    pugi::xml_node Parameters = Root.append_child("MeasurementParameters");
    Info.SaveToXML(Parameters);
    Config.SaveToXML(Parameters);
    return std::move(*Helper.EndSaveToStream());
}

TMemoryStream MeasurementContainer(TMemoryStream& Document, TMemoryStream& SeriesSection) {
    TMeasurementFile File;
    // The order of Add decides the section numbers: Document becomes section 0 and SeriesSection
    // section 1. LoadMeasurementContainer adds them in the same order so that each section lands
    // in its own stream.
    File.Add(&Document);
    File.Add(&SeriesSection);
    TMemoryStream Container;
    File.SaveToStream(Container);
    return Container;
}

bool LoadMeasurementContainer(TMemoryStream& FileData, TMemoryStream& Document,
                              TMemoryStream& SeriesSection) {
    TMeasurementFile File;
    File.Add(&Document);
    File.Add(&SeriesSection);
    return File.LoadFromStream(FileData);
}

bool ReadMeasurementDocument(const TMemoryStream& Document, TMeasurementInfo& Info,
                             TMeasurementConfig& Config, const std::filesystem::path& path) {
    TXMLFileHelper Helper;
    const pugi::xml_node Root = Helper.LoadFromStream(&Document);
    if (!Root)
        return false;
    const pugi::xml_node Parameters = Root.child("MeasurementParameters");
    Info.LoadFromXML(Parameters);
    Config.LoadFromXML(Parameters);
    // Set after LoadFromXML, so the name of the path being read replaces any name stored in the
    // document.
    Info.SetFileName(path.filename().string());
    return true;
}

} // namespace kyr5

namespace kyr5 {

std::optional<TMeasurementType> MeasurementTypeOfFile(const std::filesystem::path& path) {
    auto bytes = ReadWholeFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    TMemoryStream fileData(std::move(*bytes));
    TMemoryStream document;
    TMemoryStream seriesSection;
    TMeasurementInfo info;
    TMeasurementConfig config;
    // Short-circuits: the document is parsed only after unpacking succeeded. The series section is
    // unpacked but never read here.
    if (!LoadMeasurementContainer(fileData, document, seriesSection) ||
        !ReadMeasurementDocument(document, info, config, path)) {
        return std::nullopt;
    }
    return config.MeasurementType();
}

} // namespace kyr5
