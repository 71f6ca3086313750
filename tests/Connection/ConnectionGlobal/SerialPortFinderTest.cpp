/*
 * Builds a fake sysfs tree and BlueZ storage in a private temporary folder and checks that
 * TSerialPortFinder and TSerialConnection turn them into named ports. The fixture constructor lays
 * out every input before any test runs: USB ttys linked into a device tree, rfcomm ttys carrying
 * an address file, two BlueZ files in different layouts, and one explicit port. The finder test
 * checks the order, names and Bluetooth addresses of what is found. The serial layer test checks
 * which names are accepted and how connecting reports failure, and ParseBTAddress is tested on its
 * own.
 */
#include "Connection/ConnectionGlobal/SerialPortFinder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "Connection/ConnectionGlobal/SerialConnection.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

namespace fs = std::filesystem;

// A small copy of the kernel's device tree and of BlueZ's storage, laid out as on a real
// machine: /sys/class/tty/ttyUSBn links into the USB device tree, where the USB device two
// levels above the port holds the product string.
class SerialPortFinderTest : public testing::Test {
protected:
    SerialPortFinderTest() {
        // All three roots point inside the temporary folder, so the finder reads nothing from the
        // real machine.
        Settings.SysRoot = Root / "sys";
        Settings.DevRoot = Root / "dev";
        Settings.BluetoothRoot = Root / "bluetooth";
        fs::create_directories(Settings.SysRoot / "class" / "tty");
        // Each product ends with a newline, as a kernel attribute file would, while the expected
        // names lack it, so the finder must strip it.
        UsbPort("ttyUSB0", "1-1", "KYR5D_USB000123\n");
        UsbPort("ttyUSB1", "1-2", "FT232R USB UART\n");
        UsbPort("ttyUSB10", "1-3", "KYR5L_USB000456\n");
        // ttyUSB2 has no device link and ttyS0 is a plain directory; neither appears in the
        // expected results, and neither does rfcomm2, which has an address but no BlueZ name.
        fs::create_directories(Settings.SysRoot / "class" / "tty" / "ttyUSB2"); // no device
        fs::create_directories(Settings.SysRoot / "class" / "tty" / "ttyS0");
        // This address is lower case while the matching BlueZ file name is upper case; the test
        // expects the name to be found anyway.
        Rfcomm("rfcomm0", "aa:bb:cc:00:11:22\n");
        Rfcomm("rfcomm1", "AA:BB:CC:00:11:33\n");
        Rfcomm("rfcomm2", "AA:BB:CC:00:11:44\n"); // BlueZ knows no name for it
        const fs::path adapter = Settings.BluetoothRoot / "01:02:03:04:05:06";
        // The adapter directory's name is the radio address; the test expects it parsed into
        // BTRadio as 0x010203040506.
        Write(adapter / "cache" / "AA:BB:CC:00:11:22",
              "[General]\nName=KYR5L_BT000042\n\n[ServiceRecords]\n");
        Write(adapter / "AA:BB:CC:00:11:33" / "info",
              "[General]\nAlias=Detector\nName=KYR5D_BT000043\nClass=0x001f00\n");
        // An entry with an empty name; the test expects the name taken from the last component of
        // the path.
        Settings.ExplicitPorts = {{"", "/tmp/kyr5/KYR5D_USB000999"}};
    }
    static void Write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    void UsbPort(const std::string& tty, const std::string& usbDevice, const std::string& product) {
        const fs::path device = Settings.SysRoot / "devices" / "pci0000:00" / "usb1" / usbDevice;
        const fs::path port = device / (usbDevice + ":1.0") / tty;
        Write(device / "product", product);
        Write(device / (usbDevice + ":1.0") / "interface", "\n");
        fs::create_directories(port / "tty" / tty);
        // The device link resolves from port/tty/<tty> three levels up to the interface directory
        // and back down to the port directory, so the USB device holding the product file sits two
        // levels above its target.
        fs::create_directory_symlink("../../../" + tty, port / "tty" / tty / "device");
        // The class entry is a relative link, so following it lands in the port's tty directory,
        // where the device link above is found.
        fs::create_directory_symlink(
            fs::relative(port / "tty" / tty, Settings.SysRoot / "class" / "tty"),
            Settings.SysRoot / "class" / "tty" / tty);
    }
    void Rfcomm(const std::string& tty, const std::string& address) {
        Write(Settings.SysRoot / "class" / "tty" / tty / "address", address);
    }

    // Declared before Root because members are built in declaration order and Root copies the
    // folder's path.
    test::TTempFolder Folder{"kyr5_fake_sysfs"};
    fs::path Root = Folder.Path();
    TSerialPortSettings Settings;
};

TEST_F(SerialPortFinderTest, NamesPortsFromSysfsBlueZAndTheSettings) {
    const std::vector<TSerialPortInfo> ports = TSerialPortFinder(Settings).FindPorts();
    const fs::path dev = Settings.DevRoot;
    // The expected order puts the USB ports first, then the named rfcomm ports, then the explicit
    // port.
    ASSERT_EQ(ports.size(), 6u);
    const std::pair<std::string, fs::path> expected[] = {
        {"KYR5D_USB000123", dev / "ttyUSB0"},  {"FT232R USB UART", dev / "ttyUSB1"},
        {"KYR5L_USB000456", dev / "ttyUSB10"}, {"KYR5L_BT000042", dev / "rfcomm0"},
        {"KYR5D_BT000043", dev / "rfcomm1"},   {"KYR5D_USB000999", "/tmp/kyr5/KYR5D_USB000999"},
    };
    for (std::size_t i = 0; i < ports.size(); ++i) {
        EXPECT_EQ(ports[i].Name, expected[i].first);
        EXPECT_EQ(ports[i].Path, expected[i].second);
    }
    EXPECT_EQ(ports[3].BTRadio, 0x010203040506u);
    EXPECT_EQ(ports[3].BTAddress, 0xAABBCC001122u);
    EXPECT_EQ(ports[4].BTAddress, 0xAABBCC001133u);
    // A USB port carries no Bluetooth address, so the field stays 0.
    EXPECT_EQ(ports[0].BTAddress, 0u);
}

TEST_F(SerialPortFinderTest, SerialLayerListsAcceptedNamesOnly) {
    TSerialConnection serial(Settings);
    TDevicesIdList list;
    ASSERT_EQ(serial.IOEnumDevices(list), TConnectionError::_ok);
    std::vector<std::string> names;
    list.DevicesListToStringList(names);
    // FT232R USB UART is found by the finder but left out here, since only names the layer accepts
    // become devices.
    EXPECT_EQ(names,
              (std::vector<std::string>{"KYR5D_USB000123", "KYR5L_USB000456", "KYR5L_BT000042",
                                        "KYR5D_BT000043", "KYR5D_USB000999"}));
    // The test expects the third field to be the number at the end of the name, 123 from
    // KYR5D_USB000123.
    EXPECT_EQ(list[0], TDeviceID(TConnectionType::_serial, "KYR5D_USB000123", 123, 0, 0));
    EXPECT_EQ(list[2], TDeviceID(TConnectionType::_serial, "KYR5L_BT000042", 42, 0x010203040506,
                                 0xAABBCC001122));
    // The fake tree has no device files: connecting names the missing port.
    EXPECT_EQ(serial.IOConnect(list[0]), TConnectionError::_error);
    EXPECT_NE(serial.IOLastErrorText().find("ttyUSB0"), std::string::npos);
    // A name that matches no found port fails with its own message rather than one naming a device
    // file.
    EXPECT_EQ(serial.IOConnect(TDeviceID(TConnectionType::_serial, "KYR5D_USB000124", 0, 0, 0)),
              TConnectionError::_error);
    EXPECT_NE(serial.IOLastErrorText().find("no serial port"), std::string::npos);
}

TEST_F(SerialPortFinderTest, MissingTreesFindNothing) {
    TSerialPortSettings nothing;
    nothing.SysRoot = Root / "none";
    nothing.BluetoothRoot = Root / "none";
    // With both trees absent and no explicit ports, the finder returns an empty list instead of
    // failing.
    EXPECT_TRUE(TSerialPortFinder(nothing).FindPorts().empty());
}

TEST(BluetoothAddress, Parsing) {
    // Both cases of hex digits parse; a wrong group count, another separator or a non-hex digit
    // each yields 0.
    EXPECT_EQ(TSerialPortFinder::ParseBTAddress("01:23:45:67:89:AB"), 0x0123456789ABu);
    EXPECT_EQ(TSerialPortFinder::ParseBTAddress("01:23:45:67:89:ab"), 0x0123456789ABu);
    EXPECT_EQ(TSerialPortFinder::ParseBTAddress("01:23:45:67:89"), 0u);
    EXPECT_EQ(TSerialPortFinder::ParseBTAddress("01-23-45-67-89-AB"), 0u);
    EXPECT_EQ(TSerialPortFinder::ParseBTAddress("0G:23:45:67:89:AB"), 0u);
}

} // namespace
} // namespace kyr5
