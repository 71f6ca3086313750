/*
 * Keeps a fixed table of outgoing frames, with one bookkeeping entry and one generation count per
 * slot, all guarded by FLock. QueueFrame picks a slot with ChooseSlot, stores the frame, marks one
 * send owed and wakes WaitForPending. Transmit walks the table once through NextPendingSend, sends
 * each owed frame outside the lock and records it with ConfirmSend. SetFrameAck frees a slot by
 * key or by ticket, and the generation check makes a stale ticket or confirmed send leave a
 * re-queued slot alone. FUsedEnd bounds every scan.
 */
#include "Connection/Frames/L2DTransmitter.h"

#include <chrono>
#include <limits>
#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Connection/Frames/ConnectionLink.h"

namespace kyr5 {

TL2DTransmitter::TL2DTransmitter(TClock& clock) : FClock(clock) {}

bool TL2DTransmitter::SendFrame(TCommandCode command, int frameId, int deviceId) {
    return QueueFrame(TSTDFrame::Make(command, frameId, deviceId));
}

bool TL2DTransmitter::SendFrame(TCommandCode command, int frameId, int deviceId, std::uint8_t b1,
                                std::uint8_t b2, std::uint8_t b3, std::uint8_t b4) {
    return QueueFrame(TSTDFrame::MakeBytes(command, frameId, deviceId, b1, b2, b3, b4));
}

bool TL2DTransmitter::SendFrame(TCommandCode command, int frameId, int deviceId,
                                std::uint16_t data1, std::uint16_t data2, std::uint16_t data3,
                                std::uint16_t data4) {
    return QueueFrame(TSTDFrame::MakeWords(command, frameId, deviceId, data1, data2, data3, data4));
}

bool TL2DTransmitter::SendFrame(TCommandCode command, int frameId, int deviceId, float data1,
                                float data2) {
    return QueueFrame(TSTDFrame::MakeFloats(command, frameId, deviceId, data1, data2));
}

bool TL2DTransmitter::SendFrame(TCommandCode command, int frameId, int deviceId,
                                std::span<const std::uint8_t> buf) {
    return QueueFrame(TSTDFrame::MakeArray(command, frameId, deviceId, buf));
}

// The same-key match comes first, so re-queueing a command overwrites its own slot instead of
// taking a second one.
std::size_t TL2DTransmitter::ChooseSlot(std::uint32_t key) {
    if (const std::size_t same = FindSlot(key); same != kSlotCount) {
        return same;
    }
    if (FUsedCount < kSlotCount) {
        for (std::size_t i = 0; i < kSlotCount; ++i) {
            if (FAckTable[i].Key == 0) {
                return i;
            }
        }
    }
    // Every slot holds another unacknowledged key: reuse the one sent longest ago.
    std::size_t oldest = kSlotCount;
    std::uint64_t oldestTick = std::numeric_limits<std::uint64_t>::max();
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        // Slots still owing a send are never taken, and among the rest the smallest LastSendTick
        // wins. If every slot owes a send, oldest stays kSlotCount and the caller drops the frame.
        if (FAckTable[i].SendsOwed == 0 && FAckTable[i].LastSendTick < oldestTick) {
            oldest = i;
            oldestTick = FAckTable[i].LastSendTick;
        }
    }
    return oldest;
}

bool TL2DTransmitter::QueueFrame(const TSTDFrame& frame) {
    const std::uint32_t key = frame.Key();
    if (key == 0) {
        // Key 0 marks a free slot; such a frame cannot be queued.
        Log().warn("Frame with command 0, frame id 0 and device id 0 not queued");
        return false;
    }
    std::unique_lock lock(FLock);
    const std::size_t slot = ChooseSlot(key);
    if (slot == kSlotCount) {
        // Only the first drop since the last freed slot is logged; ClearSlot resets the flag.
        if (!FFullReported) {
            FFullReported = true;
            Log().warn("Transmit table full of unsent frames; frame with key {:06X} dropped", key);
        }
        return false;
    }
    TAckEntry& entry = FAckTable[slot];
    // A reused slot that held another key is already counted, so only a free slot raises
    // FUsedCount and may extend FUsedEnd.
    if (entry.Key == 0) {
        ++FUsedCount;
        FUsedEnd = std::max(FUsedEnd, slot + 1);
    }
    // A slot that still owed a send is already in FPendingCount; overwriting it must not count it
    // twice.
    if (entry.SendsOwed == 0) {
        ++FPendingCount;
    }
    FOutputFrameTable[slot] = frame;
    entry.Key = key;
    entry.SendsOwed = 1;
    // Zero marks the frame as never sent, so NextPendingSend picks it at once without waiting out
    // kResendGapMs.
    entry.LastSendTick = 0;
    // Bumping the generation invalidates tickets and in-flight sends taken for the previous
    // content of this slot.
    ++FGeneration[slot];
    lock.unlock();
    FQueued.notify_all();
    return true;
}

bool TL2DTransmitter::WaitForPending(std::stop_token stopToken, std::uint32_t timeoutMs) {
    std::unique_lock lock(FLock);
    // Returns the predicate's value: false after a timeout or a stop request with nothing owed,
    // true as soon as FPendingCount is above zero.
    return FQueued.wait_for(lock, stopToken, std::chrono::milliseconds(timeoutMs),
                            [this] { return FPendingCount > 0; });
}

bool TL2DTransmitter::SendFirmwareProgrammingFrame(TLinkConnection& Device, TCommandCode command,
                                                   int frameId, int deviceId,
                                                   std::span<const std::uint8_t> buf) {
    const TSTDFrame frame = TSTDFrame::MakeArray(command, frameId, deviceId, buf);
    // Written directly through the connection. The table, FPendingCount and the generations are
    // untouched, so nothing is resent or acknowledged.
    return Device.Send(frame.data(), TSTDFrame::kSize);
}

bool TL2DTransmitter::SendFirmwareProgrammingFrame(TConnection& Device, TCommandCode command,
                                                   int frameId, int deviceId,
                                                   std::span<const std::uint8_t> buf) {
    TConnectionLink link(Device);
    return SendFirmwareProgrammingFrame(link, command, frameId, deviceId, buf);
}

void TL2DTransmitter::ClearSlot(std::size_t index) {
    TAckEntry& entry = FAckTable[index];
    if (entry.Key == 0) {
        return;
    }
    if (entry.SendsOwed != 0) {
        --FPendingCount;
    }
    entry = TAckEntry{};
    ++FGeneration[index];
    --FUsedCount;
    FFullReported = false;
    // Moves FUsedEnd back past trailing free slots. With slots 0 to 2 used, clearing 2 moves it
    // from 3 to 2, while clearing 1 leaves it at 3.
    while (FUsedEnd > 0 && FAckTable[FUsedEnd - 1].Key == 0) {
        --FUsedEnd;
    }
}

std::size_t TL2DTransmitter::FindSlot(std::uint32_t key) const {
    // Only slots below FUsedEnd can hold a key; the lowest matching slot is returned.
    for (std::size_t i = 0; i < FUsedEnd; ++i) {
        if (FAckTable[i].Key == key) {
            return i;
        }
    }
    return kSlotCount;
}

bool TL2DTransmitter::SetFrameAck(TCommandCode command, int frameId, int deviceId) {
    std::lock_guard lock(FLock);
    const std::size_t slot = FindSlot(TSTDFrame::MakeKey(command, frameId, deviceId));
    if (slot == kSlotCount) {
        return false;
    }
    ClearSlot(slot);
    return true;
}

TL2DTransmitter::TAckTicket TL2DTransmitter::AckTicket(TCommandCode command, int frameId,
                                                       int deviceId) const {
    std::lock_guard lock(FLock);
    const std::size_t slot = FindSlot(TSTDFrame::MakeKey(command, frameId, deviceId));
    // The ticket pairs the slot index with its current generation. A default ticket has Index
    // kSlotCount and is always refused by the ticket SetFrameAck.
    return slot == kSlotCount ? TAckTicket{} : TAckTicket{slot, FGeneration[slot]};
}

bool TL2DTransmitter::SetFrameAck(const TAckTicket& ticket) {
    std::lock_guard lock(FLock);
    // A generation mismatch means the slot was re-queued or freed after the ticket was taken, so
    // the newer content stays.
    if (ticket.Index >= kSlotCount || FGeneration[ticket.Index] != ticket.Generation) {
        return false;
    }
    ClearSlot(ticket.Index);
    return true;
}

bool TL2DTransmitter::NextPendingSend(std::size_t from, TPendingSend& send) const {
    std::lock_guard lock(FLock);
    if (FPendingCount == 0) {
        return false;
    }
    const std::uint64_t now = FClock.NowMs();
    for (std::size_t i = from; i < FUsedEnd; ++i) {
        const TAckEntry& entry = FAckTable[i];
        if (entry.SendsOwed == 0) {
            continue;
        }
        // A slot sent before is eligible again only once more than kResendGapMs have passed: sent
        // at 1000 ms, it is skipped at 1200 and picked at 1201.
        if (entry.LastSendTick != 0 && now - entry.LastSendTick <= kResendGapMs) {
            continue;
        }
        // The frame is copied out so the caller can send it after FLock is released.
        send = {i, FGeneration[i], entry.SendsOwed, FOutputFrameTable[i]};
        return true;
    }
    return false;
}

void TL2DTransmitter::ConfirmSend(const TPendingSend& send) {
    const std::uint64_t now = FClock.NowMs();
    std::lock_guard lock(FLock);
    // Link-test frames are counted whenever they are sent, even if the slot changed meanwhile.
    if (TCommandCode(send.Frame.Command()) == TCommand::LinkTest) {
        ++FCommunicationLinkTestSendCounter;
        FCommunicationLinkDelay = now;
    }
    // Re-queued or acknowledged while it was on the wire: the slot now holds newer state.
    if (FGeneration[send.Index] != send.Generation) {
        return;
    }
    TAckEntry& entry = FAckTable[send.Index];
    if (entry.SendsOwed == 0) {
        return;
    }
    --entry.SendsOwed;
    if (entry.SendsOwed == 0) {
        --FPendingCount;
    }
    entry.LastSendTick = now;
}

void TL2DTransmitter::Transmit(const TSendFunc& sendFunc, std::stop_token stopToken) {
    TPendingSend send;
    std::size_t from = 0;
    // This is one pass: from moves past each slot handled, so a slot is sent at most once per
    // call, and a failed send leaves it owed for a later pass.
    while (!stopToken.stop_requested() && NextPendingSend(from, send)) {
        // The device needs a short pause between frames of a burst.
        if (send.SendsOwed < 4) {
            FClock.SleepMs(1);
        }
        if (sendFunc(send.Frame.data(), TSTDFrame::kSize)) {
            ConfirmSend(send);
        }
        from = send.Index + 1;
    }
}

void TL2DTransmitter::ResetTestCounters() {
    std::lock_guard lock(FLock);
    FCommunicationLinkTestSendCounter = 0;
    FCommunicationLinkDelay = 0;
}

std::uint32_t TL2DTransmitter::GetCommunicationLinkTestSendCounter() const {
    std::lock_guard lock(FLock);
    return FCommunicationLinkTestSendCounter;
}

std::uint64_t TL2DTransmitter::GetCommunicationLinkDelay() const {
    std::lock_guard lock(FLock);
    return FCommunicationLinkDelay;
}

TL2DTransmitter::TSlot TL2DTransmitter::GetSlot(std::size_t index) const {
    std::lock_guard lock(FLock);
    // at() throws std::out_of_range for an index of kSlotCount or more.
    const TAckEntry& entry = FAckTable.at(index);
    return {entry.Key, entry.SendsOwed, entry.LastSendTick, FOutputFrameTable[index]};
}

std::size_t TL2DTransmitter::PendingCount() const {
    std::lock_guard lock(FLock);
    return FPendingCount;
}

std::size_t TL2DTransmitter::UsedCount() const {
    std::lock_guard lock(FLock);
    return FUsedCount;
}

} // namespace kyr5
