// Fuzz target for TFifo: the input bytes drive a sequence of operations
// (two bytes each: an operation code and an argument), checked after every
// step against a std::deque model of the same capacity.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>

#include "dstruct/fifo.h"
#include "fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvo::TFifo fifo;
  std::deque<uint8_t> model;
  size_t capacity = 255;
  if (size > 0) {
    const int32_t n = data[0] % 40 + 1;
    fifo.SetSize(n);
    // A fifo of size n holds n - 1 bytes: a first byte of 9 gives n = 10 and room for 9.
    capacity = static_cast<size_t>(n) - 1;
  }
  for (size_t i = 1; i + 1 < size; i += 2) {
    const uint8_t op = data[i] % 9;
    const uint8_t arg = data[i + 1];
    uint8_t got = 0;
    switch (op) {
      case 0: {
        const bool ok = model.size() < capacity;
        Check(fifo.PutByte(arg) == ok);
        if (ok) model.push_back(arg);
        break;
      }
      case 1: {
        // ForceByte returns true only when it dropped the oldest byte to make room; with size 1
        // the capacity is 0, so the model stores nothing and drops nothing.
        const bool drop = capacity > 0 && model.size() == capacity;
        Check(fifo.ForceByte(arg) == drop);
        if (drop) model.pop_front();
        if (capacity > 0) model.push_back(arg);
        break;
      }
      case 2: {
        const bool ok = model.size() < capacity;
        Check(fifo.LoadBack(arg) == ok);
        if (ok) model.push_front(arg);
        break;
      }
      case 3:
      case 4:
        // got is preset to a value derived from arg, so a failed GetByte is also shown to leave
        // its output untouched.
        got = static_cast<uint8_t>(arg ^ 0x5A);
        if (model.empty()) {
          Check(!fifo.GetByte(got) && got == static_cast<uint8_t>(arg ^ 0x5A));
        } else {
          Check(fifo.GetByte(got) && got == model.front());
          model.pop_front();
        }
        break;
      case 5: {
        // The int8 cast makes arguments 128 .. 255 negative, and these indices must be refused.
        const int32_t ix = static_cast<int8_t>(arg);
        const bool ok = ix >= 0 && static_cast<size_t>(ix) < model.size();
        Check(fifo.SenseByte(ix, got) == ok);
        if (ok) Check(got == model[static_cast<size_t>(ix)]);
        break;
      }
      case 6: {
        // n runs from -47 to 47; for n <= 0 the model keeps its capacity, so the Size check below
        // expects such calls to change nothing.
        const int32_t n = static_cast<int8_t>(arg) % 48;  // also 0 and negative
        fifo.SetSize(n);
        if (n > 0) {
          capacity = static_cast<size_t>(n) - 1;
          // A shrink keeps the oldest bytes: five queued bytes cut to capacity 3 leave the first
          // three.
          if (model.size() > capacity) model.resize(capacity);
        }
        break;
      }
      case 7:
        // Only one argument in sixteen clears; the rest leave the fifo as it is.
        if (arg < 16) {
          fifo.Clear();
          model.clear();
        }
        break;
      default: break;
    }
    Check(fifo.CountBytes() == static_cast<int32_t>(model.size()));
    Check(static_cast<size_t>(fifo.Size()) == capacity + 1);
  }
  uint8_t b = 0;
  // Draining what is left checks the order of every remaining byte and that the fifo ends empty.
  for (uint8_t v : model) Check(fifo.GetByte(b) && b == v);
  Check(!fifo.GetByte(b));
  return 0;
}
