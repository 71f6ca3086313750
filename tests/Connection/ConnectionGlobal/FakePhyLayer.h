/*
 * Provides a TPhyLayer fake whose behaviour and record live in a TFakeLink shared through
 * std::shared_ptr. RegisterFake puts a factory into a TPhyLayerRegistry, and each layer that
 * factory creates works on the same link. A test can script enumeration results, connection
 * outcomes, incoming bytes and exceptions, then read back the calls, written bytes and how many
 * layers were created and destroyed. Every layer method except the OnRead hook touches the link
 * only under its mutex.
 */
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Connection/ConnectionGlobal/PhyLayer.h"
#include "Connection/ConnectionGlobal/PhyLayerRegistry.h"

namespace kyr5::test {

// What a fake link looks like from outside: the device's side of the byte stream, the
// results the next calls give, and the calls made. Shared by every layer a factory creates.
struct TFakeLink {
    // Guards the other fields; Count and Deliver take it themselves.
    std::mutex Lock;
    TDevicesIdList Devices;
    TConnectionError EnumResult = TConnectionError::_ok;
    TConnectionError ConnectResult = TConnectionError::_ok;
    TConnectionError DisconnectResult = TConnectionError::_ok;
    TConnectionError ResetResult = TConnectionError::_ok;
    bool ThrowOnCount = false;
    bool ThrowOnWrite = false;
    // Models the port state: a successful connect sets it, and a successful disconnect or reset
    // clears it. Read and the data count report an error while it is false, and write refuses to
    // write.
    bool Open = false;
    std::deque<std::uint8_t> Incoming;
    std::vector<std::uint8_t> Written;
    std::vector<std::string> Calls;
    int Created = 0;
    int Destroyed = 0;
    std::string DriverVersion = "fake 1.0";
    // Runs inside IORead, outside the lock: lets a test hold a thread inside the layer.
    std::function<void()> OnRead;

    // Counts exact matches in the call log, so "connect KYR5D_USB000001" matches but a bare
    // "connect" does not.
    int Count(const std::string& call) {
        std::lock_guard lock(Lock);
        int n = 0;
        for (const std::string& c : Calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }
    void Deliver(const std::vector<std::uint8_t>& bytes) {
        std::lock_guard lock(Lock);
        Incoming.insert(Incoming.end(), bytes.begin(), bytes.end());
    }
};

class TFakePhyLayer final : public TPhyLayer {
public:
    explicit TFakePhyLayer(std::shared_ptr<TFakeLink> link) : FLink(std::move(link)) {
        std::lock_guard lock(FLink->Lock);
        ++FLink->Created;
    }
    ~TFakePhyLayer() override {
        std::lock_guard lock(FLink->Lock);
        ++FLink->Destroyed;
    }

    TConnectionError IOEnumDevices(TDevicesIdList& DevicesList) override {
        std::lock_guard lock(FLink->Lock);
        FLink->Calls.push_back("enum");
        // Assign appends the staged devices to the caller's list rather than replacing it. They
        // are appended even when EnumResult reports an error.
        DevicesList.Assign(FLink->Devices);
        return FLink->EnumResult;
    }
    TConnectionError IOConnect(const TDeviceID& DeviceID) override {
        std::lock_guard lock(FLink->Lock);
        FLink->Calls.push_back("connect " + DeviceID.FFullName);
        // A failed connect leaves an already open link open.
        FLink->Open = FLink->Open || FLink->ConnectResult == TConnectionError::_ok;
        return FLink->ConnectResult;
    }
    TConnectionError IODisconnect() override {
        std::lock_guard lock(FLink->Lock);
        FLink->Calls.push_back("disconnect");
        // Only a successful disconnect closes the link; a failed one leaves Open as it was.
        FLink->Open = FLink->Open && FLink->DisconnectResult != TConnectionError::_ok;
        return FLink->DisconnectResult;
    }
    TConnectionError IOReset() override {
        std::lock_guard lock(FLink->Lock);
        FLink->Calls.push_back("reset");
        FLink->Open = FLink->Open && FLink->ResetResult != TConnectionError::_ok;
        return FLink->ResetResult;
    }
    TConnectionError IOWrite(const std::uint8_t* Bufor, std::uint32_t& size) override {
        std::lock_guard lock(FLink->Lock);
        // The call is logged before the throw, so Count("write") includes writes that threw.
        FLink->Calls.push_back("write");
        if (FLink->ThrowOnWrite) {
            throw std::runtime_error("write exploded");
        }
        if (!FLink->Open) {
            size = 0;
            return TConnectionError::_error;
        }
        // On success size is left as passed in, reporting every byte as written.
        FLink->Written.insert(FLink->Written.end(), Bufor, Bufor + size);
        return TConnectionError::_ok;
    }
    TConnectionError IORead(std::uint8_t* Bufor, std::uint32_t& size) override {
        // Called before the lock is taken, so a hook that blocks does not stop other threads from
        // using Count or Deliver.
        if (FLink->OnRead) {
            FLink->OnRead();
        }
        std::lock_guard lock(FLink->Lock);
        FLink->Calls.push_back("read");
        std::uint32_t n = 0;
        // Takes up to size bytes from the front of Incoming: with size 4 and 2 queued, both are
        // returned and size becomes 2. Bytes are consumed even when the link is closed and the
        // call reports an error.
        while (n < size && !FLink->Incoming.empty()) {
            Bufor[n++] = FLink->Incoming.front();
            FLink->Incoming.pop_front();
        }
        size = n;
        return FLink->Open ? TConnectionError::_ok : TConnectionError::_error;
    }
    TConnectionError IOGetReadDataCount(std::uint32_t& Size) override {
        std::lock_guard lock(FLink->Lock);
        if (FLink->ThrowOnCount) {
            // Size is written before the throw, so a caller that catches it finds 3 there.
            Size = 3;
            throw std::runtime_error("count exploded");
        }
        Size = static_cast<std::uint32_t>(FLink->Incoming.size());
        return FLink->Open ? TConnectionError::_ok : TConnectionError::_error;
    }
    std::string IOGetDriverVersion() override {
        std::lock_guard lock(FLink->Lock);
        return FLink->DriverVersion;
    }

private:
    std::shared_ptr<TFakeLink> FLink;
};

inline void RegisterFake(TPhyLayerRegistry& registry, TConnectionType type,
                         const std::shared_ptr<TFakeLink>& link) {
    // The lambda keeps its own shared_ptr copy, so the link stays alive as long as the
    // registration or any layer created from it does.
    registry.Register(type, [link] { return std::make_unique<TFakePhyLayer>(link); });
}

} // namespace kyr5::test
