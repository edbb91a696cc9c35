// A pass over the lines of a feature-matrix file (the format in
// dstruct/featmatrix.h) that says where things are: the line of every value
// line with its feature and object, and the first line at which the file
// breaks the format's rules. `kvo featmat` uses it to give line numbers to
// the values `--check` reports and to the message for a damaged file; the
// matrix itself is always loaded by the library.
//
// The scanner reads lines as the matrix loader reads them: LF, CR LF and a
// lone CR each end a line; a UTF-8 byte-order mark at the start of the file
// is no text; bytes that are not UTF-8 are Latin-1 characters; a value is
// the text after its object index with leading and trailing blanks removed.
// Lines are numbered from 1. In the definition section each property's
// feature index is the next number token (blank lines before it are passed
// over, as the loader's numeric input does), in decimal or hexadecimal.
//
// It uses no part of the command-line frame, so that a fuzz target can
// compile it with the library alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/strings.h"

namespace kvo::tool {

class FeatMatLineScanner {
 public:
  // Receives each value line the loader stores: its line number, feature
  // and object index (within the declared counts) and the value text. A
  // later line for the same cell replaces the earlier value.
  using ValueSink =
      std::function<void(int64_t line, int32_t feature, int32_t object, StringView value)>;

  explicit FeatMatLineScanner(ValueSink sink = nullptr) : sink_(std::move(sink)) {}

  // Hands over the next bytes of the file, in pieces of any size.
  void Feed(const char* p, size_t n);
  // Ends the file (a last line without a line end is still a line).
  void Finish();

  // Whether a "featdef" or "featvals" header line was seen: without one the
  // file holds no feature matrix data.
  bool FoundData() const { return found_; }
  // The first line the loader refuses, or 0 when the file keeps the rules.
  // A definition section that ends before its 6 x n property lines is
  // placed at its "featdef" header line (the damage is at or after it).
  int64_t DamageLine() const { return damage_; }
  // What is wrong at DamageLine(), in a few words ("" when nothing is).
  const std::string& DamageReason() const { return reason_; }
  // Lines read so far.
  int64_t Lines() const { return line_; }

 private:
  enum class State { kBetween, kProperties, kValues, kDone };
  void EndLine();
  void ScanLine(const String& s);
  void Header(const String& s);
  void Property(const String& s);
  void Value(const String& s);
  void Damage(const std::string& why);

  ValueSink sink_;
  State state_ = State::kBetween;
  std::string bytes_;  // the line so far
  String text_;  // the line decoded, reused
  int64_t line_ = 0;  // lines ended so far
  bool prevCR_ = false, started_ = false, found_ = false;
  size_t bomSeen_ = 0;  // bytes of a byte-order mark matched at the start
  // The definition in force: n features (-1 before any), its header line
  // and the property lines still to come.
  int64_t nFeats_ = -1, defLine_ = 0, propsLeft_ = 0;
  int64_t nObjs_ = 0;
  int64_t damage_ = 0;
  std::string reason_;
};

}  // namespace kvo::tool
