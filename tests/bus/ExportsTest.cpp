// The built library, loaded by name as the program loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "bus/QylMsBus.h"

TEST(Exports, TheThreeFunctionsAreAllThatTheLibraryShows) {
  // RTLD_NOW resolves the library's undefined functions at once, so a missing one fails here and
  // not at a later call.
  void* library = dlopen(QYL_BIN_DIR "/libQylMsBus.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto create = reinterpret_cast<TCreateClassInstanceFn>(dlsym(library, "_CreateClassInstance"));
  auto destroy = reinterpret_cast<TDestroyClassInstanceFn>(dlsym(library, "_DestroyClassInstance"));
  auto version = reinterpret_cast<TGetDLLVersionFn>(dlsym(library, "_GetDLLVersion"));
  ASSERT_TRUE(create && destroy && version);
  EXPECT_EQ(dlsym(library, "_ZN6qylbus15DefaultBusClockEv"), nullptr);  // internals stay hidden

  TFileVersionData data{};
  // A null target is reported with 0 and not written to.
  EXPECT_EQ(version(nullptr), 0);
  ASSERT_EQ(version(&data), 1);
  EXPECT_EQ(data.Major, 4u);
  EXPECT_EQ(data.Minor, 5u);
  EXPECT_EQ(data.Release, 0u);
  EXPECT_EQ(data.Build, 80u);

  TQylMSBus* bus = create();
  ASSERT_NE(bus, nullptr);
  // The settings a fresh bus has before a port is opened.
  EXPECT_FALSE(bus->IsPortOpen());
  EXPECT_EQ(bus->GetBaudRate(), 9600u);
  EXPECT_EQ(bus->GetRetries(), 3u);
  EXPECT_EQ(bus->GetMaxSlaveAddress(), 20u);
  EXPECT_EQ(bus->GetEnumerationTimeout(), 50u);
  EXPECT_EQ(bus->GetCurrentDevice(), nullptr);
  // The object goes back to the library that made it, and before dlclose, which may unmap the code
  // its destructor needs. Destroying null must do nothing.
  destroy(bus);
  destroy(nullptr);
  dlclose(library);
}
