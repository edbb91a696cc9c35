// A handler for change notifications that counts the calls and keeps the
// last sender, for tests of objects that notify their changes.
#pragma once

#include "platform/classes.h"

namespace kvo {

struct Counter {
  int calls = 0;
  TObject* sender = nullptr;
  TNotifyEvent Handler() {
    return [this](TObject* s) {
      ++calls;
      sender = s;
    };
  }
};

}  // namespace kvo
