/*
 * Turns the failure kind recorded by LastWriteFailure into a message. The message is translated
 * through lang under a fixed key when a language is given, and is otherwise the English text.
 */
#include "Files/SaveFailure.h"

#include "Lang/Lang.h"
#include "Records/FileIO.h"

namespace kyr5 {

std::string SaveFailureReason(const TLang* lang) {
    // Without a language object the English default is returned as it is.
    const auto text = [lang](const char* key, const char* english) {
        return lang != nullptr ? lang->GetString(key, english) : std::string(english);
    };
    switch (LastWriteFailure()) {
    case TWriteFailure::None:
        return {};
    case TWriteFailure::NoSpace:
        return text("SaveFailedDiskFull",
                    "The disk is full. The previous file is unchanged; free some space or choose "
                    "another place.");
    case TWriteFailure::Denied:
        return text("SaveFailedDenied",
                    "No permission to write in this folder. The previous file is unchanged.");
    case TWriteFailure::NotAFile:
        return text("SaveFailedNotAFile", "The chosen name is not a file.");
    // Other leaves the switch and gets the generic write-error message below, as does any value
    // the cases do not list.
    case TWriteFailure::Other:
        break;
    }
    return text("SaveFailedWriteError",
                "The file could not be written. The previous file is unchanged.");
}

} // namespace kyr5
