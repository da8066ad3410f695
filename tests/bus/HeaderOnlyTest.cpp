// The public header compiles on its own and describes the interface it promises.
#include "bus/QylMsBus.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(PublicHeader, StandsAloneWithItsRecordLayouts) {
  EXPECT_EQ(sizeof(TDeviceProperties), 24u);
  EXPECT_EQ(sizeof(TFileVersionData), 16u);
  EXPECT_TRUE(std::is_abstract_v<TQylMSBus>);
  EXPECT_FALSE(std::has_virtual_destructor_v<TQylMSBus>);
  EXPECT_TRUE((std::is_same_v<TCreateClassInstanceFn, decltype(&_CreateClassInstance)>));
}
