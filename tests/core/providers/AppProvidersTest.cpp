#include "core/providers/AppProviders.h"

#include "core/config/BootstrapCache.h"

#include <gtest/gtest.h>

TEST(AppProvidersTest, TheNewestLayerIsCurrentUntilItGoes)
{
    EXPECT_EQ(AppProviders::current(), nullptr);
    {
        AppProviders outer({});
        EXPECT_EQ(AppProviders::current(), &outer);
        {
            AppProviders inner({});
            EXPECT_EQ(AppProviders::current(), &inner);
        }
        EXPECT_EQ(AppProviders::current(), &outer);
        EXPECT_EQ(&outer.bootstrap(), &BootstrapCache::instance());
    }
    EXPECT_EQ(AppProviders::current(), nullptr);
}
