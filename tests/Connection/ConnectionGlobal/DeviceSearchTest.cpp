/*
 * Checks the device-name rules of TPhyLayer, the TDeviceID and TDevicesIdList helpers, and device
 * search in TConnection. The fixture registers one TFakeLink per connection type in a private
 * TPhyLayerRegistry, and TConnection searches through that registry. Each test therefore stages
 * the devices and enumeration results a search will see before calling GetAvailableDevices.
 * SetDeviceID and Connect then work on the list that search stored. The last test instead uses the
 * process-wide registry and the real machine.
 */
#include <gtest/gtest.h>

#include "Common/Clock.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/ConnectionGlobal/USBConnection.h"
#include "FakePhyLayer.h"

namespace kyr5 {
namespace {

using test::TFakeLink;

// Surrounding characters do not stop a match, so the wrapped "xKYR5D_BT000001x" still counts as
// Bluetooth. Two names that are neither USB nor Bluetooth are still accepted.
TEST(DeviceNameRules, AcceptsOnlyDevicesOfTheSet) {
    struct TCase {
        const char* Name;
        bool Usb, Bt, Accepted;
    };
    const TCase cases[] = {
        {"KYR5D_USB012345", true, false, true},
        {"KYR5L_USB012345", true, false, true},
        {"xKYR5D_BT000001x", false, true, true},
        {"KYR5L_BT000001", false, true, true},
        {"Laser+SR000001", false, false, true},
        {"ANG_BT000001", false, false, true},
        {"kyr5d_usb012345", false, false, false}, // case-sensitive
        {"KYR5_USB012345", false, false, false},
        {"FT232R USB UART", false, false, false},
        {"", false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TPhyLayer::IsUSBDevice(c.Name), c.Usb);
        EXPECT_EQ(TPhyLayer::IsBTDevice(c.Name), c.Bt);
        EXPECT_EQ(TPhyLayer::IsAcceptedDevice(c.Name), c.Accepted);
    }
}

// Worked cases: the last six characters "012345" of "KYR5D_USB012345" give 12345. A name shorter
// than six gives 0, as do six characters containing a letter or a space. A leading minus inside
// the six, as in "-12345", is taken as the sign.
TEST(DeviceNameRules, SerialNumberIsTheLastSixCharacters) {
    const std::pair<const char*, std::int32_t> cases[] = {
        {"KYR5D_USB012345", 12345},
        {"KYR5D_BT999999", 999999},
        {"012345", 12345},
        {"12345", 0},
        {"", 0},
        {"KYR5D_USB01234A", 0},
        {"KYR5D_USBABCDEF", 0},
        {"KYR5D_USB 12345", 0},
        {"KYR5D_USB-12345", -12345},
    };
    for (const auto& [name, serial] : cases) {
        EXPECT_EQ(TPhyLayer::SerialNumberFromName(name), serial) << name;
    }
}

TEST(DeviceIdList, ClearAssignAndNames) {
    TDeviceID device(TConnectionType::_bt, "KYR5D_BT000001", 1, 0x1122, 0x3344);
    TDeviceID copy;
    copy.Assign(device);
    EXPECT_EQ(copy, device);
    copy.Clear();
    EXPECT_EQ(copy.FconnectionType, TConnectionType::_none);
    EXPECT_EQ(copy.FFullName, "");
    // A cleared ID holds 2147483647, the largest signed 32-bit value, as its serial number, not 0.
    EXPECT_EQ(copy.FSerialNumber, 2147483647);
    EXPECT_EQ(copy.FBTRadio, 0u);
    EXPECT_EQ(copy.FBTAddress, 0u);

    TDevicesIdList list;
    list.Add(device);
    TDevicesIdList other;
    other.Add(TDeviceID(TConnectionType::_usb, "KYR5L_USB000002", 2, 0, 0));
    other.Assign(list); // appends, clears nothing
    // Self-assignment appends the list to itself too, so [USB000002, BT000001] becomes those two
    // entries twice.
    other.Assign(other);
    std::vector<std::string> names{"kept"};
    // DevicesListToStringList appends the names in list order after whatever the vector already
    // holds.
    other.DevicesListToStringList(names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "KYR5L_USB000002", "KYR5D_BT000001",
                                               "KYR5L_USB000002", "KYR5D_BT000001"}));
}

// Searches over fake layers of every type.
class DeviceSearchTest : public testing::Test {
protected:
    // Each fake is registered under its own type, so every layer the registry creates for that
    // type shares one link. Through Links the test can both stage devices and inspect the calls
    // made.
    DeviceSearchTest() {
        for (auto& [type, link] : Links) {
            test::RegisterFake(Registry, type, link);
        }
    }
    TFakeLink& Link(TConnectionType type) { return *Links.at(type); }
    // Stages a device for the next search of that type. The serial number comes from the name by
    // the rule tested above, and address fills both trailing numeric fields of the ID.
    void Found(TConnectionType type, const std::string& name, std::uint64_t address = 0) {
        Link(type).Devices.Add(
            TDeviceID(type, name, TPhyLayer::SerialNumberFromName(name), address, address));
    }

    TManualClock Clock;
    TPhyLayerRegistry Registry;
    std::map<TConnectionType, std::shared_ptr<TFakeLink>> Links{
        {TConnectionType::_usb, std::make_shared<TFakeLink>()},
        {TConnectionType::_bt, std::make_shared<TFakeLink>()},
        {TConnectionType::_serial, std::make_shared<TFakeLink>()},
        {TConnectionType::_simulator, std::make_shared<TFakeLink>()}};
    // Declared after Clock and Registry, so both are constructed before the connection that
    // receives them.
    TConnection Connection{Clock, Registry};
};

// Results come in USB, Bluetooth, serial, simulator order. "Headphones" and "SIMULATOR" fail the
// name rules, and the serial "KYR5D_USB000001" is dropped as a device the USB search already
// listed. That leaves four entries.
TEST_F(DeviceSearchTest, ListsEveryTypeInOrderUnderTheNameRules) {
    Found(TConnectionType::_usb, "KYR5D_USB000001");
    Found(TConnectionType::_bt, "KYR5L_BT000002", 0xA1);
    Found(TConnectionType::_bt, "Headphones");
    Found(TConnectionType::_serial, "KYR5L_USB000003");
    Found(TConnectionType::_serial, "KYR5D_USB000001"); // the same bridge seen as ttyUSB
    Found(TConnectionType::_simulator, "SIMULATOR");
    Found(TConnectionType::_simulator, "KYR5D_BT999999");
    std::vector<std::string> names{"kept"};
    EXPECT_TRUE(Connection.GetAvailableDevices(names));
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "KYR5D_USB000001", "KYR5L_BT000002",
                                               "KYR5L_USB000003", "KYR5D_BT999999"}));
    ASSERT_EQ(Connection.DevicesList().Count(), 4u);
    EXPECT_EQ(Connection.DevicesList()[0].FconnectionType, TConnectionType::_usb);
    EXPECT_EQ(Connection.DevicesList()[1].FBTAddress, 0xA1u);
    // Every temporary search layer is gone again.
    for (auto& [type, link] : Links) {
        EXPECT_EQ(link->Created, link->Destroyed);
    }
}

// A failed USB enumeration skips Bluetooth entirely, yet serial is still searched, so the staged
// Bluetooth device never appears.
TEST_F(DeviceSearchTest, BluetoothIsSearchedOnlyAfterASuccessfulUsbSearch) {
    Found(TConnectionType::_bt, "KYR5L_BT000002", 0xA1);
    Found(TConnectionType::_serial, "KYR5L_USB000003");
    Link(TConnectionType::_usb).EnumResult = TConnectionError::_error;
    std::vector<std::string> names;
    Connection.GetAvailableDevices(names);
    EXPECT_EQ(Link(TConnectionType::_bt).Count("enum"), 0);
    EXPECT_EQ(names, std::vector<std::string>{"KYR5L_USB000003"});
    // The result is the last enumeration's: the serial search worked.
    EXPECT_EQ(Connection.Error(), TConnectionError::_ok);
}

// With only USB and Bluetooth registered and USB succeeding, Bluetooth is the last search. Its
// error becomes both the false return and Connection.Error().
TEST_F(DeviceSearchTest, ErrorIsTheLastSearchRun) {
    Registry.Unregister(TConnectionType::_serial);
    Registry.Unregister(TConnectionType::_simulator);
    Link(TConnectionType::_bt).EnumResult = TConnectionError::_error;
    std::vector<std::string> names;
    EXPECT_FALSE(Connection.GetAvailableDevices(names));
    EXPECT_EQ(Connection.Error(), TConnectionError::_error);
}

// The second search finds nothing, so both the returned names and the stored DevicesList come out
// empty. Nothing from the first search survives.
TEST_F(DeviceSearchTest, SearchReplacesThePreviousList) {
    Found(TConnectionType::_usb, "KYR5D_USB000001");
    std::vector<std::string> names;
    Connection.GetAvailableDevices(names);
    Link(TConnectionType::_usb).Devices.Clear();
    names.clear();
    Connection.GetAvailableDevices(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(Connection.DevicesList().Count(), 0u);
}

TEST_F(DeviceSearchTest, SearchHookReplacesTheTemporaryLayer) {
    int hookRuns = 0;
    // This replaces the fixture's simulator fake. With a search function registered, search calls
    // it once instead of creating a layer, and the factory here returns an empty pointer, so the
    // search must not rely on a created layer.
    Registry.Register(
        TConnectionType::_simulator, [] { return std::unique_ptr<TPhyLayer>(); },
        [&](TDevicesIdList& list) {
            ++hookRuns;
            list.Add(TDeviceID(TConnectionType::_simulator, "KYR5D_USB777777", 777777, 0, 0));
            return TConnectionError::_ok;
        });
    std::vector<std::string> names;
    Connection.GetAvailableDevices(names);
    EXPECT_EQ(hookRuns, 1);
    EXPECT_EQ(names, std::vector<std::string>{"KYR5D_USB777777"});
}

// Two entries share the name KYR5D_USB000001, with serials 1 and 42, and selection takes the later
// one. A name that only prefixes an entry is rejected and leaves the current choice untouched.
TEST_F(DeviceSearchTest, SetDeviceIdTakesTheLastEntryOfThatName) {
    Found(TConnectionType::_usb, "KYR5D_USB000001");
    Found(TConnectionType::_usb, "KYR5D_USB000002");
    Link(TConnectionType::_usb)
        .Devices.Add(TDeviceID(TConnectionType::_usb, "KYR5D_USB000001", 42, 0, 0));
    std::vector<std::string> names;
    Connection.GetAvailableDevices(names);

    EXPECT_TRUE(Connection.SetDeviceID("KYR5D_USB000001"));
    EXPECT_EQ(Connection.SelectedDevice().FSerialNumber, 42);
    EXPECT_FALSE(Connection.SetDeviceID("KYR5D_USB00000")) << "no match: exact names only";
    EXPECT_EQ(Connection.SelectedDevice().FSerialNumber, 42) << "selection unchanged";

    // Connect hands the selected ID to the layer, and the fake logs it as "connect" followed by
    // the full name.
    ASSERT_TRUE(Connection.Connect());
    EXPECT_EQ(Link(TConnectionType::_usb).Count("connect KYR5D_USB000001"), 1);
}

// The process's registry holds the layers of this library from the start; a search over the
// real machine (libusb, sysfs, BlueZ storage) completes and lists accepted names only.
TEST(DefaultPhyLayers, UsbAndSerialAreRegisteredAndSearchable) {
    EXPECT_TRUE(PhyLayerRegistry().IsRegistered(TConnectionType::_usb));
    EXPECT_TRUE(PhyLayerRegistry().IsRegistered(TConnectionType::_serial));
    EXPECT_NE(dynamic_cast<TUSBConnection*>(PhyLayerRegistry().Create(TConnectionType::_usb).get()),
              nullptr);
    TConnection connection;
    std::vector<std::string> names;
    connection.GetAvailableDevices(names);
    for (const std::string& name : names) {
        EXPECT_TRUE(TPhyLayer::IsAcceptedDevice(name)) << name;
    }
    // Expected to fail on any machine, since no device was selected before it.
    EXPECT_FALSE(connection.Connect());
}

} // namespace
} // namespace kyr5
