// kvo crc16 / crc32 / sha1: checksums of files or standard input, and the
// demo section with the check values of a short text.
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dstruct/checksum.h"
#include "dstruct/codec.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

// Computes a CRC-16, CRC-32 or SHA-1 for each named file or for standard input, reading 256 KiB
// blocks into one Sum per input, and prints a "CHECKSUM  NAME" line for each. DefineFor and DocFor
// build all three registered commands from the same code, and only crc16 gets --ccitt, which picks
// its start value. An InputError from one file is reported and makes the exit status 1, but the
// remaining files are still summed. Demo prints check values and Base64 and ASCII85 encodings of
// the fixed text "123456789" for the demo section.
enum class Algo { kCRC16, kCRC32, kSHA1 };

// 64 << 20 is 67108864 bytes; only inputs strictly larger than that get a progress bar.
constexpr int64_t kProgressFrom = 64ll << 20;  // files above this show progress
constexpr size_t kBlock = 256 * 1024;

// setw sets a minimum width, so values are zero-padded but never cut: Hex(0x1A, 4) gives "001A".
std::string Hex(uint64_t v, int digits) {
  std::ostringstream os;
  os << std::uppercase << std::hex << std::setw(digits) << std::setfill('0') << v;
  return os.str();
}

// One running checksum of any of the three kinds.
struct Sum {
  Algo algo;
  uint16_t crc16;
  // The CRC-32 register starts with all bits set, and Result returns its complement (~crc32).
  uint32_t crc32 = 0xFFFFFFFFu;
  TSHA1Context sha;
  // The CRC-16 register starts at 0xFFFF for crcCCITT and at 0 for any other mode; for the other
  // two kinds, mode has no effect.
  Sum(Algo a, TCRC16Mode mode) : algo(a), crc16(mode == crcCCITT ? 0xFFFF : 0) {}
  void Update(const uint8_t* p, size_t n) {
    switch (algo) {
      case Algo::kCRC16: crc16 = CRC16Update(crc16, p, n); break;
      case Algo::kCRC32: crc32 = CRC32Update(crc32, p, n); break;
      case Algo::kSHA1: sha.Update(p, n); break;
    }
  }
  // For SHA-1 this finishes the context through Final, and SumOf calls it exactly once per Sum.
  std::string Result() {
    switch (algo) {
      case Algo::kCRC16: return Hex(crc16, 4);
      case Algo::kCRC32: return Hex(~crc32, 8);
      case Algo::kSHA1: return ToUtf8(SHA1DigestToHex(sha.Final()));
    }
    return {};
  }
};

// Checksums one input, with a progress bar for large files.
std::string SumOf(Input& in, Algo algo, TCRC16Mode mode) {
  Sum sum(algo, mode);
  std::unique_ptr<uint8_t[]> buf(new uint8_t[kBlock]);
  std::optional<Progress> progress;
  if (in.size() > kProgressFrom) progress.emplace(in.name(), in.size());
  int64_t done = 0;
  // The loop ends when Read returns 0; done is the running byte total passed to the progress bar.
  while (const size_t n = in.Read(buf.get(), kBlock)) {
    sum.Update(buf.get(), n);
    done += static_cast<int64_t>(n);
    if (progress) progress->Update(done);
  }
  return sum.Result();
}

struct Options {
  bool ccitt = false;
  std::vector<std::string> files;
};

int Run(const std::string& name, Algo algo, const Options& o) {
  // The options are copied so that the implicit "-" for standard input can be added without
  // changing them.
  std::vector<std::string> files = o.files;
  if (files.empty()) files.push_back("-");
  int rc = kExitOk;
  for (const std::string& f : files) {
    try {
      Input in(f);
      // SumOf runs before anything is written to the stream, so a file that fails partway prints
      // no partial line. Opening the input inside the try makes open errors land in the same
      // handler.
      std::cout << SumOf(in, algo, o.ccitt ? crcCCITT : crcZModem) << "  " << f << '\n';
    } catch (const InputError& e) {
      // rc keeps the failure status, and the loop goes on with the next file.
      rc = Fail(name, e.what());
    }
  }
  return rc;
}

// Returns a factory that captures name and algo by value, so all three commands share one parser
// setup and one Run.
Define DefineFor(const std::string& name, Algo algo) {
  return [name, algo](CLI::App& app) -> Action {
    auto o = std::make_shared<Options>();
    // For crc32 and sha1, ccitt stays false; Sum ignores the mode for them anyway.
    if (algo == Algo::kCRC16)
      app.add_flag("--ccitt", o->ccitt, "CRC-16/CCITT-FALSE (start 0xFFFF) instead of XMODEM");
    app.add_option("FILE", o->files, "files to read; - or none for standard input")
        ->type_name("FILE");
    return [name, algo, o] { return Run(name, algo, *o); };
  };
}

Doc DocFor(const std::string& name) {
  Doc d;
  if (name == "crc16") {
    d.summary = "CRC-16 (XMODEM or CCITT-FALSE) of files or standard input";
    d.description =
        "Prints the CRC-16 (polynomial 0x1021, most significant bit first) of each FILE: by "
        "default CRC-16/XMODEM (start 0), with --ccitt CRC-16/CCITT-FALSE (start 0xFFFF), as 4 "
        "hexadecimal digits.";
  } else if (name == "crc32") {
    d.summary = "CRC-32 of files or standard input";
    d.description =
        "Prints the CRC-32 (as zlib and PNG compute it) of each FILE as 8 hexadecimal digits.";
  } else {
    d.summary = "SHA-1 digest of files or standard input";
    d.description = "Prints the SHA-1 digest of each FILE as 40 hexadecimal digits.";
  }
  // This shared text is appended to each of the three descriptions.
  d.description +=
      "\n\nEach line reads CHECKSUM, two blanks and the file name. Without FILE, or for the "
      "name -, standard input is read (shown as -). For files above 64 MiB a progress bar is "
      "drawn on standard error when it is a terminal.";
  d.exitStatus =
      "0 when every file was read, 1 when one could not be read (the others are still done), 2 "
      "on a usage error.";
  d.examples = {{"kvo " + name + " notes.txt photo.png", "Prints one line per file."},
                {"tar cf - src | kvo " + name, "Checksums standard input."}};
  return d;
}

const Registration kCRC16{Command{"crc16", DocFor("crc16"), DefineFor("crc16", Algo::kCRC16)}};
const Registration kCRC32{Command{"crc32", DocFor("crc32"), DefineFor("crc32", Algo::kCRC32)}};
const Registration kSHA1{Command{"sha1", DocFor("sha1"), DefineFor("sha1", Algo::kSHA1)}};

void Demo(std::ostream& os) {
  const std::string text = "123456789";
  const TBytes b(text.begin(), text.end());
  const auto n = static_cast<int32_t>(b.size());
  os << "Check values of the text '" << text << "':\n"
     << "  CRC-16/XMODEM       " << Hex(CRC16ofBuffer(b, n, crcZModem), 4) << '\n'
     << "  CRC-16/CCITT-FALSE  " << Hex(CRC16ofBuffer(b, n, crcCCITT), 4) << '\n'
     << "  CRC-32              " << Hex(CRC32ofBuffer(b, n), 8) << '\n';
  // SHA-1 is shown twice: once over the Latin-1 bytes of the text and once over the string after
  // FromUtf8. The two hash different byte sequences, so the digests differ.
  TStringStream s(std::string_view(text), teLatin1);
  os << "  SHA-1 (bytes)       " << ToUtf8(SHA1DigestToHex(SHA1FromStream(&s))) << '\n'
     << "  SHA-1 (UTF-16 text) " << ToUtf8(SHA1DigestToHex(SHA1FromString(FromUtf8(text)))) << '\n';
  // Each pass reads from a fresh source stream. The false passed to EncodeASCII85 turns off its CR
  // LF line breaks.
  for (bool b64 : {true, false}) {
    TStringStream src(std::string_view(text), teLatin1), dst(teLatin1);
    if (b64) {
      EncodeBase64(&src, &dst, false);
    } else {
      EncodeASCII85(&src, &dst, false);
    }
    os << (b64 ? "  Base64              " : "  ASCII85             ") << dst.DataString() << '\n';
  }
}

const Registration kDemo{DemoSection{"Checksums and codecs", 70, Demo}};

}  // namespace
}  // namespace kvo::tool
