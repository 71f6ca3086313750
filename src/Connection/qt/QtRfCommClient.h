#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include "Connection/ConnectionGlobal/BluetoothKit.h"

class QBluetoothSocket;

namespace kyr5 {

// An RFCOMM link through Qt Bluetooth. The socket belongs to the thread that made the
// client; writes from the transmitting thread are queued to it.
class TQtRfCommClient final : public QObject, public TRfCommClient {
    Q_OBJECT

public:
    TQtRfCommClient();
    ~TQtRfCommClient() override;

    bool Connect(std::uint64_t radio) override;
    void Disconnect() override;
    TRfCommState State() const override { return FState.load(); }
    bool Write(const std::uint8_t* data, std::uint32_t size, std::uint32_t& written) override;

private:
    void ConnectSocket();
    void OnStateChanged();
    void OnReadyRead();
    void FlushOutgoing();

    QBluetoothSocket* FSocket = nullptr;
    std::atomic<TRfCommState> FState{TRfCommState::Disconnected};
    std::mutex FOutgoingLock;
    QByteArray FOutgoing;
};

} // namespace kyr5
