/*
 * Maps a controller family to the extension of a saved program; every type not listed gets "txt".
 */
#include "CNC/CNCControllerType.h"

namespace kyr5 {

std::string GetControllerFileExtension(TCNCControllerType controllerType) {
    switch (controllerType) {
    case _ct_siemens:
        return "arc";
    case _ct_fanuc:
        return "NC";
    default:
        return "txt";
    }
}

} // namespace kyr5
