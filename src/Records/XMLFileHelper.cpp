/*
 * Bridges one pugixml document and the container format. A writer adapter streams the serialised
 * XML into a memory stream, which is then added as a section of a TMeasurementFile, either for a
 * file or for an in-memory container. Loading takes the reverse path: it unwraps the section and
 * parses it. Each End call and each load resets the document, so nodes returned earlier must not
 * be used afterwards.
 */
#include "Records/XMLFileHelper.h"

#include "Records/FileIO.h"
#include "Records/MeasurementFile.h"

namespace kyr5 {

namespace {

class TStreamWriter : public pugi::xml_writer {
public:
    explicit TStreamWriter(TMemoryStream& Stream) : FStream(Stream) {}
    // pugixml hands its output over in chunks; each chunk is written to the stream in the order
    // received.
    void write(const void* data, size_t size) override {
        FStream.Write({static_cast<const std::uint8_t*>(data), size});
    }

private:
    TMemoryStream& FStream;
};

} // namespace

// The separator saved here is the user's one: the hold below is created after it is read.
TXMLFileHelper::TXMLFileHelper() : FOldSeparator(DecimalSeparator()) {}

pugi::xml_node TXMLFileHelper::BeginSaveToStream() {
    FXML.reset();
    pugi::xml_node Declaration = FXML.append_child(pugi::node_declaration);
    Declaration.append_attribute("version").set_value("1.0");
    Declaration.append_attribute("encoding").set_value("utf-16");
    return FXML.append_child("File");
}

std::unique_ptr<TMemoryStream> TXMLFileHelper::EndSaveToStream() {
    auto Stream = std::make_unique<TMemoryStream>();
    TStreamWriter Writer(*Stream);
    // Two-space indentation and a byte-order mark, matching the UTF-16 declaration that
    // BeginSaveToStream adds.
    FXML.save(Writer, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf16_le);
    FXML.reset();
    Stream->SetPosition(0);
    return Stream;
}

bool TXMLFileHelper::EndSaveToFile(const std::filesystem::path& path) {
    const std::unique_ptr<TMemoryStream> Section = EndSaveToStream();
    TMeasurementFile File;
    File.Add(Section.get());
    return File.SaveToFile(path);
}

TMemoryStream TXMLFileHelper::EndSaveToContainer() {
    const std::unique_ptr<TMemoryStream> Section = EndSaveToStream();
    TMeasurementFile File;
    File.Add(Section.get());
    TMemoryStream Container;
    File.SaveToStream(Container);
    return Container;
}

pugi::xml_node TXMLFileHelper::LoadFromStream(const TMemoryStream* data) {
    FXML.reset();
    if (data == nullptr || data->Size() == 0)
        return {};
    const pugi::xml_parse_result Result = FXML.load_buffer(
        data->Bytes().data(), data->Size(), pugi::parse_default, pugi::encoding_auto);
    if (!Result)
        return {};
    return FXML.child("File");
}

pugi::xml_node TXMLFileHelper::LoadFromFile(const std::filesystem::path& path) {
    auto Bytes = ReadWholeFile(path);
    if (!Bytes)
        return {};
    TMemoryStream FileData(std::move(*Bytes));
    return LoadFromContainer(FileData);
}

pugi::xml_node TXMLFileHelper::LoadFromContainer(TMemoryStream& FileData) {
    TMemoryStream Section;
    TMeasurementFile File;
    File.Add(&Section);
    if (!File.LoadFromStream(FileData))
        return {};
    return LoadFromStream(&Section);
}

} // namespace kyr5
