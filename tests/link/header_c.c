/* The exported header as a C caller sees it, built as strict C99. */
#include <stddef.h>

#include "tollan.h"

size_t cDeviceEntrySize(void)
{
    return sizeof(DeviceEntry);
}

size_t cEntryPointsSize(void)
{
    return sizeof(TollanEntryPoints);
}

size_t cGetVerOffset(void)
{
    return offsetof(TollanEntryPoints, getVerProc);
}
