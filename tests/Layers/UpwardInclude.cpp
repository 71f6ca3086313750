// Compiled with the include view of the device library: the application manager sits in a
// higher folder, so this include must not be found.
#include "Shell/ApplicationManager.h"
