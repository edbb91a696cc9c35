// kvo base64 / kvo ascii85: the codecs from a file or standard input to
// standard output, binary-safe.
#include <iostream>
#include <memory>
#include <string>

#include "dstruct/codec.h"
#include "tools/kvo/codec_check.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

// Base64 and ASCII85 encode and decode between a file or standard input and standard output.
// Base64 encoding reads the input in fixed chunks, encodes each one in memory through Through, and
// breaks the text into lines with Wrapper. Base64 decoding feeds each read as it arrives into the
// incremental Base64Decoder. ASCII85 reads the whole input with ReadAll, and decoding first passes
// the text through CleanASCII85. On invalid input, whatever was decoded before the error is still
// written, and the exit status is 1. 3 * 64 * 1024 is 196608 bytes, a multiple of 3, so each full
// chunk encodes to exactly 262144 characters with no "=" padding, and consecutive chunks join into
// one continuous Base64 text.
constexpr size_t kChunk = 3 * 64 * 1024;  // input bytes per encoding step (a multiple of 3)

// Runs a library codec over a block of bytes held in memory.
template <class Codec>
std::string Through(Codec codec, const char* data, size_t n) {
  // The bytes are copied into a memory stream, which is rewound to 0 so the codec reads from the
  // start. The encoded result is then copied out of dst's memory.
  TMemoryStream src, dst;
  src.WriteBuffer(data, static_cast<int32_t>(n));
  src.Seek(0, soBeginning);
  codec(&src, &dst);
  return std::string(reinterpret_cast<const char*>(dst.Memory()), static_cast<size_t>(dst.Size()));
}

struct Base64Options {
  std::string file = "-";
  bool decode = false;
  // AddRanged keeps wrap between 0 and 1 << 30, so the size_t cast in Wrapper never sees a
  // negative value.
  long long wrap = 76;
};

// Writes encoded text broken into lines of `wrap` columns (0: one line).
class Wrapper {
 public:
  explicit Wrapper(long long wrap) : wrap_(static_cast<size_t>(wrap)) {}
  void Put(const std::string& text) {
    if (text.empty()) return;
    if (wrap_ == 0) {
      std::cout << text;
      return;
    }
    size_t at = 0;
    while (at < text.size()) {
      // This is how much still fits on the current line. With wrap 76, column 70 and 20 characters
      // left, it writes 6, ends the line, then puts the other 14 on the next. column_ carries over
      // between Put calls, so chunk boundaries do not shorten lines.
      const size_t n = std::min(wrap_ - column_, text.size() - at);
      std::cout.write(text.data() + at, static_cast<std::streamsize>(n));
      at += n;
      column_ += n;
      if (column_ == wrap_) {
        std::cout << '\n';
        column_ = 0;
      }
    }
  }
  // Ends the last line: wrapped output always ends with LF.
  void Finish() {
    // A column of 0 means the last Put already ended its line. Empty input therefore prints
    // nothing, and wrap 0 never adds a line feed.
    if (wrap_ != 0 && column_ != 0) std::cout << '\n';
  }

 private:
  size_t wrap_;
  size_t column_ = 0;
};

int EncodeBase64File(const Base64Options& o) {
  Input in(o.file);
  std::unique_ptr<char[]> buf(new char[kChunk]);
  Wrapper out(o.wrap);
  for (;;) {
    // Fill the whole chunk, so that only the last one has a partial group.
    size_t n = 0;
    // Read may return fewer bytes than asked, as from a pipe, so this keeps reading until the
    // chunk is full or the input ends.
    while (n < kChunk) {
      const size_t got = in.Read(buf.get() + n, kChunk - n);
      if (got == 0) break;
      n += got;
    }
    if (n == 0) break;
    out.Put(Through([](TStream* s, TStream* d) { EncodeBase64(s, d, false); }, buf.get(), n));
    // A short chunk means the input has ended, so no further read is tried.
    if (n < kChunk) break;
  }
  out.Finish();
  return kExitOk;
}

int DecodeBase64File(const Base64Options& o) {
  Input in(o.file);
  std::unique_ptr<char[]> buf(new char[kChunk]);
  Base64Decoder decoder;
  std::string bytes;
  bool ok = true;
  while (ok) {
    const size_t n = in.Read(buf.get(), kChunk);
    if (n == 0) {
      // Finish flushes the decoder's leftover final group. Its bytes are written even when it
      // reports a failure.
      ok = decoder.Finish(bytes);
      std::cout << bytes;
      break;
    }
    ok = decoder.Feed(buf.get(), n, bytes);
    // Bytes decoded before a Feed failure are still written, and the loop then stops because ok is
    // false. bytes is cleared after each write because Feed appends to it.
    std::cout << bytes;
    bytes.clear();
  }
  if (!ok) return Fail("base64", "invalid input");
  return kExitOk;
}

Action DefineBase64(CLI::App& app) {
  auto o = std::make_shared<Base64Options>();
  app.add_flag("-d,--decode", o->decode, "decode Base64 text instead of encoding");
  AddRanged(app, "-w,--wrap", o->wrap, 0, 1 << 30,
            "when encoding, break lines after N characters; 0 for no line breaks (76 by "
            "default)",
            "N");
  app.add_option("FILE", o->file, "the file to read; - or none for standard input")
      ->type_name("FILE");
  // The mode is chosen when the action runs; --wrap has no effect when decoding.
  return [o] { return o->decode ? DecodeBase64File(*o) : EncodeBase64File(*o); };
}

const Registration kBase64{Command{
    "base64",
    {"Base64 encode or decode a file or standard input",
     "Encodes FILE as Base64 (the RFC 4648 alphabet, \"=\" padding) on standard output, in "
     "lines of 76 characters, each ending with LF.\n\n"
     "With -d, decodes Base64 text: line ends (LF, CR LF) are skipped anywhere, and a final "
     "group of two or three characters without its \"=\" padding is accepted. Decoding stops "
     "at the first character outside the alphabet (a blank included) or at text after the "
     "padding; what was decoded before it is written, and the exit status is 1.",
     "0 on success, 1 when FILE cannot be read or the text to decode is invalid input, 2 on a "
     "usage error.",
     {{"kvo base64 photo.png > photo.txt", "Encodes a file in lines of 76 characters."},
      {"kvo base64 -d photo.txt > photo.png", "Decodes it back."}}},
    DefineBase64}};

struct ASCII85Options {
  std::string file = "-";
  bool decode = false;
  bool lines = false;
};

int EncodeASCII85File(const ASCII85Options& o) {
  Input in(o.file);
  const std::string all = in.ReadAll();
  const bool lines = o.lines;
  // The encoded text is followed by one LF.
  std::cout << Through([lines](TStream* s, TStream* d) { EncodeASCII85(s, d, lines); }, all.data(),
                       all.size())
            << '\n';
  return kExitOk;
}

int DecodeASCII85File(const ASCII85Options& o) {
  Input in(o.file);
  bool ok = true;
  // The exit status follows only the ok flag set by CleanASCII85; Through does not use what the
  // codec lambda returns.
  const std::string text = CleanASCII85(in.ReadAll(), ok);
  std::cout << Through([](TStream* s, TStream* d) { return DecodeASCII85(s, d); }, text.data(),
                       text.size());
  if (!ok) return Fail("ascii85", "invalid input");
  return kExitOk;
}

Action DefineASCII85(CLI::App& app) {
  auto o = std::make_shared<ASCII85Options>();
  app.add_flag("-d,--decode", o->decode, "decode ASCII85 text instead of encoding");
  app.add_flag("--lines", o->lines, "when encoding, end a line (CR LF) after every 12 groups");
  app.add_option("FILE", o->file, "the file to read; - or none for standard input")
      ->type_name("FILE");
  // --lines has no effect when decoding.
  return [o] { return o->decode ? DecodeASCII85File(*o) : EncodeASCII85File(*o); };
}

const Registration kASCII85{Command{
    "ascii85",
    {"ASCII85 encode or decode a file or standard input",
     "Encodes FILE as ASCII85 on standard output: each group of four bytes as five characters "
     "\"!\" ... \"u\", \"z\" for four zero bytes, and \"~>\" at the end, followed by LF. A "
     "short final group of n bytes is written as its n + 1 characters without zero padding, "
     "so the last group differs from the common btoa and PDF form: \"abc\" gives \"+B>H~>\" "
     "where that form has \"@:E^\" in its place.\n\n"
     "With -d, decodes such text up to \"~>\" (or the end); the common \"<~\" ... \"~>\" "
     "framing, line ends and blanks are accepted. Decoding stops at a character outside "
     "\"!\" ... \"u\", a \"z\" inside a group or a group worth more than its bytes can hold; what "
     "was "
     "decoded before it is written, and the exit status is 1.",
     "0 on success, 1 when FILE cannot be read or the text to decode is invalid input, 2 on a "
     "usage error.",
     {{"printf abc | kvo ascii85", "Prints +B>H~>."},
      {"kvo ascii85 -d page.a85 > page.bin", "Decodes a file, with or without <~ ~> framing."}}},
    DefineASCII85}};

}  // namespace
}  // namespace kvo::tool
