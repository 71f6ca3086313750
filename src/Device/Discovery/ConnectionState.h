#pragma once

namespace kyr5 {

// Where the manual connection stands. The controller enters only _discovery, _endDiscovery,
// _laserConnecting, _detectorConnecting, _endLaserConnection, _endDetectorConnection and
// _endConnection; the view has texts and button rules for all of them.
enum class TConnectionState {
    _radioFinding,
    _discovery,
    _endDiscovery,
    _laserConnecting,
    _detectorConnecting,
    _noBTModule,
    _noKYRDevices,
    _noKYRLaser,
    _noKYRDetector,
    _endLaserConnection,
    _endDetectorConnection,
    _endConnection,
};

} // namespace kyr5
