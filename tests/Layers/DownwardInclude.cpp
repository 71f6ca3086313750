// Compiled with the include view of the device library: the subjects sit in a lower folder
// and the device records in its own, so both are found.
#include "Common/Subject.h"
#include "Device/XYData.h"
