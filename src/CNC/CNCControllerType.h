#pragma once

#include <cstdint>
#include <string>

namespace kyr5 {

// The controller family a part program is written for.
enum TCNCControllerType : std::uint8_t {
    _ct_none = 0,
    _ct_siemens = 1,
    _ct_fanuc = 2,
    _ct_hass = 3,
    _ct_hass_lathe = 4,
};

// File extension (without the dot) of a saved program: "arc" for Siemens, "NC" for Fanuc,
// "txt" for the Haas controllers and anything else.
std::string GetControllerFileExtension(TCNCControllerType controllerType);

} // namespace kyr5
