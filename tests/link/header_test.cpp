// The exported header must stay C: a C caller and a C++ caller see the same records.
#include <gtest/gtest.h>

#include <cstddef>

#include "tollan.h"

extern "C" {
std::size_t cDeviceEntrySize(void);
std::size_t cEntryPointsSize(void);
std::size_t cGetVerOffset(void);
}

TEST(Header, CAndCxxAgreeOnTheRecords)
{
    EXPECT_EQ(cDeviceEntrySize(), sizeof(DeviceEntry));
    EXPECT_EQ(cEntryPointsSize(), sizeof(TollanEntryPoints));
    EXPECT_EQ(cGetVerOffset(), offsetof(TollanEntryPoints, getVerProc));
}
