// Types around the connection component.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "bus/QylMsBus.h"

enum TProtocolType { ptQylMultiSlave = 0, ptQylSerial = 1, ptCanOpen = 2 };
enum THostType { htLocal, htServer, htClient };

// Numbers of the connection component's texts in the language tables.
enum TConnectionText : int {
  txLibraryNotFound = 1000,  // "Communication dll not found or out of date!"
  txConnectionCaption = 1001,  // "Connection"
};

// Progress callback of a firmware upgrade: a code pointer and the object it is called with, as
// they cross the library boundary. An empty one (null code) lets the registered callback serve.
struct TProgressCallBack {
  TProgressCallBackCode Code = nullptr;
  void* Object = nullptr;

  // A callback that calls `function` (which must outlive the upgrade).
  static TProgressCallBack From(std::function<bool(int phase, int value)>* function) {
    return {[](void* object, int32_t phase, int32_t value) {
              return (*static_cast<std::function<bool(int, int)>*>(object))(phase, value);
            },
            function};
  }
};
