#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <stop_token>

#include "Common/Clock.h"
#include "Connection/Frames/STDFrame.h"

namespace kyr5 {

class TConnection;
class TLinkConnection;

// The table of outgoing frames of one device. Any thread queues a command with SendFrame
// (a table write, no allocation); the transmitting thread sends owed slots with Transmit;
// the receiving thread frees a slot when the device echoes the frame's three header bytes.
//
// Slot choice: the first slot holding the same key (a newer command replaces an unsent
// older one), else the first free slot. When all slots hold unacknowledged keys, the slot
// sent longest ago is reused (its frame already went out; only its acknowledgement is
// forgotten); if every slot still owes a send (the link is down), the new frame is dropped
// with a warning in the log. Queueing never waits.
//
// One mutex guards the table; it is never held while a frame is being sent or while the
// transmitter sleeps.
class TL2DTransmitter {
public:
    static constexpr std::size_t kSlotCount = 1000;
    // A slot that owes sends is sent again only after this gap since its last send.
    static constexpr std::uint64_t kResendGapMs = 200;

    using TSendFunc = std::function<bool(const std::uint8_t* buffer, std::uint32_t size)>;

    struct TSlot {
        std::uint32_t Key = 0;          // 0 = free
        std::uint32_t SendsOwed = 0;    // sends still owed
        std::uint64_t LastSendTick = 0; // clock ms of the last send, 0 = never
        TSTDFrame Frame;
    };

    explicit TL2DTransmitter(TClock& clock = SystemClock());
    TL2DTransmitter(const TL2DTransmitter&) = delete;
    TL2DTransmitter& operator=(const TL2DTransmitter&) = delete;

    // Queueing; each returns false only when the frame was dropped (table full of unsent
    // frames).
    bool SendFrame(TCommandCode command, int frameId, int deviceId);
    bool SendFrame(TCommandCode command, int frameId, int deviceId, std::uint8_t b1,
                   std::uint8_t b2, std::uint8_t b3, std::uint8_t b4);
    bool SendFrame(TCommandCode command, int frameId, int deviceId, std::uint16_t data1,
                   std::uint16_t data2, std::uint16_t data3, std::uint16_t data4);
    bool SendFrame(TCommandCode command, int frameId, int deviceId, float data1, float data2);
    bool SendFrame(TCommandCode command, int frameId, int deviceId,
                   std::span<const std::uint8_t> buf);
    bool QueueFrame(const TSTDFrame& frame);

    // Builds the frame and writes it at once through the connection, bypassing the table.
    bool SendFirmwareProgrammingFrame(TLinkConnection& Device, TCommandCode command, int frameId,
                                      int deviceId, std::span<const std::uint8_t> buf);
    bool SendFirmwareProgrammingFrame(TConnection& Device, TCommandCode command, int frameId,
                                      int deviceId, std::span<const std::uint8_t> buf);

    // Frees the first slot holding the key; returns whether one was freed.
    bool SetFrameAck(TCommandCode command, int frameId, int deviceId);

    // The queued frame an answer acknowledges, noted when the answer arrives. Applying the
    // answer may queue the same command again (a caller reacting to the reply); the
    // acknowledgement given afterwards with the ticket frees the slot only if it was not
    // re-queued meanwhile, so the new request is still sent.
    struct TAckTicket {
        std::size_t Index = kSlotCount; // kSlotCount: no slot held the key
        std::uint32_t Generation = 0;
    };
    TAckTicket AckTicket(TCommandCode command, int frameId, int deviceId) const;
    bool SetFrameAck(const TAckTicket& ticket);

    // One transmit pass over the table (see the class comment); stops early on a stop
    // request.
    void Transmit(const TSendFunc& sendFunc, std::stop_token stopToken = {});

    // Blocks until some slot owes a send, the stop is requested or timeoutMs passed;
    // returns whether a slot owes a send. Lets an idle transmitting thread sleep until a
    // command is queued instead of polling.
    bool WaitForPending(std::stop_token stopToken, std::uint32_t timeoutMs);

    void ResetTestCounters();
    // Link-test frames actually sent, and the clock ms of the last one.
    std::uint32_t GetCommunicationLinkTestSendCounter() const;
    std::uint64_t GetCommunicationLinkDelay() const;

    // Inspection (service view, tests).
    TSlot GetSlot(std::size_t index) const;
    std::size_t PendingCount() const;
    std::size_t UsedCount() const;
    TClock& Clock() const { return FClock; }

private:
    struct TAckEntry {
        std::uint32_t Key = 0;
        std::uint32_t SendsOwed = 0;
        std::uint64_t LastSendTick = 0;
    };
    struct TPendingSend {
        std::size_t Index = 0;
        std::uint32_t Generation = 0;
        std::uint32_t SendsOwed = 0;
        TSTDFrame Frame;
    };

    std::size_t ChooseSlot(std::uint32_t key); // under FLock; kSlotCount when none
    bool NextPendingSend(std::size_t from, TPendingSend& send) const;
    void ConfirmSend(const TPendingSend& send);
    void ClearSlot(std::size_t index);             // under FLock
    std::size_t FindSlot(std::uint32_t key) const; // under FLock; kSlotCount when none

    TClock& FClock;
    mutable std::mutex FLock;
    std::condition_variable_any FQueued;
    std::array<TSTDFrame, kSlotCount> FOutputFrameTable;
    std::array<TAckEntry, kSlotCount> FAckTable;
    // Bumped on every queueing, so a send confirmed after the slot was re-queued leaves the
    // newer frame owed.
    std::array<std::uint32_t, kSlotCount> FGeneration{};
    std::uint32_t FCommunicationLinkTestSendCounter = 0;
    std::uint64_t FCommunicationLinkDelay = 0;
    std::size_t FUsedEnd = 0; // one past the highest used slot
    std::size_t FUsedCount = 0;
    std::size_t FPendingCount = 0;
    bool FFullReported = false;
};

} // namespace kyr5
