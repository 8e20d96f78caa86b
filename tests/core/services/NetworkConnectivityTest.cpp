#include "core/services/NetworkConnectivity.h"
#include "core/utils/BlockingWait.h"

#include <gtest/gtest.h>

TEST(NetworkConnectivity, ReportsAKindEvenWithoutABackend)
{
    // Whether or not the platform has a network backend here, the answer is a usable list: "none" alone, or
    // real kinds only.
    NetworkConnectivity connectivity;
    // Before the backend is loaded the network counts as present.
    EXPECT_EQ(blockingWait(connectivity.check()), QStringList{QStringLiteral("other")});
    connectivity.watch();
    const QStringList kinds = blockingWait(connectivity.check());
    ASSERT_FALSE(kinds.isEmpty());
    if (kinds.contains(Connectivity::none))
        EXPECT_EQ(kinds, QStringList{Connectivity::none});
    EXPECT_EQ(Connectivity::isConnected(kinds), !kinds.contains(Connectivity::none));
    EXPECT_FALSE(Connectivity::isConnected({Connectivity::none}));
    EXPECT_TRUE(Connectivity::isConnected({Connectivity::none, QStringLiteral("wifi")}));
}
