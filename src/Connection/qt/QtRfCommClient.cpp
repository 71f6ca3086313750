/*
 * Provides an RFCOMM client on a QBluetoothSocket, mirroring the socket state in the atomic FState
 * so other threads can read it. Connect sets the security flags, pairs first when the local
 * adapter reports the unit unpaired, then opens the socket to the service UUID; socket signals
 * update FState and hand received bytes to OnData. Write only appends to FOutgoing under a lock
 * and queues FlushOutgoing onto the socket's thread, which takes the buffer and writes it while
 * connected.
 */
#include "Connection/qt/QtRfCommClient.h"

#include <QBluetoothAddress>
#include <QBluetoothLocalDevice>
#include <QBluetoothSocket>
#include <QBluetoothUuid>

namespace kyr5 {

TQtRfCommClient::TQtRfCommClient()
    : FSocket(new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol, this)) {
    connect(FSocket, &QBluetoothSocket::stateChanged, this, &TQtRfCommClient::OnStateChanged);
    connect(FSocket, &QBluetoothSocket::readyRead, this, &TQtRfCommClient::OnReadyRead);
    // Errors share the state handler, so after an error FState follows whatever state the socket
    // is left in.
    connect(FSocket, &QBluetoothSocket::errorOccurred, this, &TQtRfCommClient::OnStateChanged);
}

TQtRfCommClient::~TQtRfCommClient() {
    // Disconnecting first keeps the state change caused by abort from reaching OnStateChanged
    // during destruction.
    FSocket->disconnect(this);
    FSocket->abort();
}

bool TQtRfCommClient::Connect(std::uint64_t radio) {
    // A second Connect while a link is opening or open is refused.
    if (FSocket->state() != QBluetoothSocket::SocketState::UnconnectedState) {
        return false;
    }
    QBluetooth::SecurityFlags security = QBluetooth::Security::NoSecurity;
    if (Settings.Authentication) {
        security |= QBluetooth::Security::Authentication;
    }
    if (Settings.Encryption) {
        security |= QBluetooth::Security::Encryption;
    }
    FSocket->setPreferredSecurityFlags(security);
    // Set before pairing or opening, so State reports Connecting through the whole setup, the
    // pairing wait included.
    FState = TRfCommState::Connecting;
    // Parented to the client and released with deleteLater on every path.
    QBluetoothLocalDevice* local = new QBluetoothLocalDevice(QBluetoothAddress(radio), this);
    const QBluetoothAddress device(Settings.Address);
    // An adapter that cannot be opened skips pairing and goes straight to the socket.
    if (local->isValid() && local->pairingStatus(device) == QBluetoothLocalDevice::Unpaired) {
        // A unit seen for the first time pairs first; the desktop's agent asks the user to
        // confirm the number shown on both sides.
        connect(local, &QBluetoothLocalDevice::pairingFinished, this, [this, local] {
            // Pairing that finishes opens the socket; a pairing error instead leaves the client
            // Disconnected without trying the socket.
            local->deleteLater();
            ConnectSocket();
        });
        connect(local, &QBluetoothLocalDevice::errorOccurred, this, [this, local] {
            local->deleteLater();
            FState = TRfCommState::Disconnected;
        });
        local->requestPairing(device, QBluetoothLocalDevice::Paired);
        // true means the attempt has started; its outcome shows later in State.
        return true;
    }
    local->deleteLater();
    ConnectSocket();
    return true;
}

void TQtRfCommClient::ConnectSocket() {
    FSocket->connectToService(QBluetoothAddress(Settings.Address),
                              QBluetoothUuid(QString::fromLatin1(Settings.ServiceUuid.c_str())));
}

void TQtRfCommClient::Disconnect() {
    // An unconnected socket emits no state change, so FState is set here; otherwise the socket's
    // signals carry FState through Disconnecting to Disconnected.
    if (FSocket->state() == QBluetoothSocket::SocketState::UnconnectedState) {
        FState = TRfCommState::Disconnected;
        return;
    }
    FSocket->disconnectFromService();
}

void TQtRfCommClient::OnStateChanged() {
    switch (FSocket->state()) {
    case QBluetoothSocket::SocketState::ConnectedState:
        FState = TRfCommState::Connected;
        break;
    case QBluetoothSocket::SocketState::UnconnectedState:
        FState = TRfCommState::Disconnected;
        break;
    case QBluetoothSocket::SocketState::ClosingState:
        FState = TRfCommState::Disconnecting;
        break;
    default:
        // Any other socket state, such as service lookup or connecting, reads as Connecting.
        FState = TRfCommState::Connecting;
        break;
    }
}

void TQtRfCommClient::OnReadyRead() {
    // readAll takes everything buffered, so one callback may carry several frames or part of one.
    const QByteArray bytes = FSocket->readAll();
    if (OnData && !bytes.isEmpty()) {
        OnData(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
               static_cast<std::size_t>(bytes.size()));
    }
}

bool TQtRfCommClient::Write(const std::uint8_t* data, std::uint32_t size, std::uint32_t& written) {
    written = 0;
    // Only the mirrored state is read, so Write can run on a thread other than the socket's.
    if (FState.load() != TRfCommState::Connected) {
        return false;
    }
    {
        std::lock_guard lock(FOutgoingLock);
        FOutgoing.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    // The socket is written on its own thread; the call is dropped if the socket is gone.
    QMetaObject::invokeMethod(
        FSocket, [this] { FlushOutgoing(); }, Qt::QueuedConnection);
    // written reports the queued size; whether the socket later sends it is not reported here.
    written = size;
    return true;
}

void TQtRfCommClient::FlushOutgoing() {
    QByteArray bytes;
    {
        std::lock_guard lock(FOutgoingLock);
        // Swapping under the lock keeps the locked section short and lets writers append again
        // while the socket writes.
        bytes.swap(FOutgoing);
    }
    // Bytes taken while the socket is no longer connected are dropped.
    if (!bytes.isEmpty() && FSocket->state() == QBluetoothSocket::SocketState::ConnectedState) {
        FSocket->write(bytes);
    }
}

} // namespace kyr5
