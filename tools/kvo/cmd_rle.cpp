// kvo rle: run-length coding of a file or standard input, and the
// demo section for the small data structures (bit fields, FIFO, run-length
// coder, string counter, combinations).
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include "dstruct/bitfld.h"
#include "dstruct/combinatorics.h"
#include "dstruct/fifo.h"
#include "dstruct/rle.h"
#include "dstruct/stringaccu.h"
#include "tools/kvo/command.h"
#include "tools/kvo/io.h"

namespace kvo::tool {
namespace {

const char kName[] = "rle";

// The coded input ended inside a triple.
struct Incomplete {};

// Writes the bytes as they are, with no text conversion. An empty block is skipped, so write never
// gets the data pointer of an empty vector.
void WriteAll(std::ostream& os, const TBytes& bytes) {
  if (!bytes.empty())
    os.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Takes the full blocks waiting in `coder` to `os`.
void Drain(std::ostream& os, TRLEncoder& coder, TBytes& block) {
  // Takes one block per pass for as long as at least a full block waits. A shorter remainder stays
  // in the coder until more input arrives or until Finish or FinishDecode collects it.
  while (coder.BytesWaiting() >= coder.BufLeng()) {
    coder.GetResult(block);
    WriteAll(os, block);
  }
}

// Codes `in` to `os` as it arrives; raises Incomplete after writing what
// came before an unfinished triple.
void Code(Input& in, std::ostream& os, bool decode) {
  // One coder serves the whole run, so a run or triple that spans two reads of 64 KiB is still
  // coded as one. `block` is reused for every piece taken out.
  TRLEncoder coder;
  TBytes buf(64 * 1024), block;
  // The loop ends when Read returns 0.
  while (const size_t n = in.Read(buf.data(), buf.size())) {
    if (decode) {
      // Decoding feeds one byte at a time. Drain runs only after a Decode call that returns true.
      for (size_t i = 0; i < n; ++i)
        if (coder.Decode(buf[i])) Drain(os, coder, block);
    } else {
      // Small pieces keep the waiting output within the coder's buffer.
      for (size_t i = 0; i < n; i += 256) {
        // For example, a read of n = 600 is encoded as pieces of 256, 256 and 88 bytes, with a
        // Drain after each piece.
        const size_t k = std::min<size_t>(256, n - i);
        coder.Encode(std::span<const uint8_t>(buf).subspan(i, k), static_cast<int32_t>(k));
        Drain(os, coder, block);
      }
    }
  }
  // The state is read before finishing. Any state other than rlData means the coded input stopped
  // inside a triple. Encoding is never counted as incomplete.
  const bool incomplete = decode && coder.DecodeState() != rlData;
  int32_t got = 0;
  // Finish and FinishDecode return the number of bytes put in `block`. A result equal to BufLeng
  // means a full block, so the loop asks again until a shorter block comes back.
  do {
    got = decode ? coder.FinishDecode(block) : coder.Finish(block);
    WriteAll(os, block);
  } while (got == coder.BufLeng());
  // The throw comes only after everything before the unfinished triple has been written.
  if (incomplete) throw Incomplete{};
}

struct Options {
  // "-" names standard input, as in the FILE help.
  std::string file = "-";
  std::string out;
  bool decode = false;
};

int Run(const Options& o) {
  Input in(o.file);
  try {
    // Incomplete is raised inside the WithOutput callback and caught here, outside it, then
    // reported through Fail with exit status 1.
    WithOutput(o.out, [&](std::ostream& os) { Code(in, os, o.decode); });
  } catch (const Incomplete&) {
    return Fail(kName, "the coded input ends inside a triple");
  }
  return kExitOk;
}

Action Define(CLI::App& app) {
  // The options live on the heap and are shared with the returned action, so the values CLI11
  // binds during parsing are still there when the action runs.
  auto o = std::make_shared<Options>();
  app.add_flag("-d,--decode", o->decode, "decode instead of encoding");
  app.add_option("-o,--out", o->out,
                 "write to FILE instead of standard output (- for standard output); the file is "
                 "replaced only when the run succeeds")
      ->type_name("FILE");
  app.add_option("FILE", o->file, "the file to read; - or none for standard input")
      ->type_name("FILE");
  return [o] { return Run(*o); };
}

const Registration kRle{Command{
    kName,
    {"run-length code a file or standard input (-d decodes)",
     "Run-length codes FILE to standard output (or to -o FILE); with -d decodes. Both are "
     "binary-safe and work as the input arrives, in bounded memory.\n\n"
     "The coded form: every byte other than 0xA5 stands for itself; the triple 0xA5 N B stands "
     "for N copies of byte B (N from 0 to 255). Runs of 3 to 255 equal bytes become triples, "
     "runs of 1 or 2 stay as they are (a run of 0xA5 is always a triple); the coded output "
     "ends with the triple of the last run.\n\n"
     "When the coded input ends inside a triple, the incomplete triple stands for nothing: on "
     "standard output what came before it has been written; an output file named with -o is "
     "left as it was, since the run failed.",
     "0 on success; 1 when FILE cannot be read, the output cannot be written, or the coded "
     "input ends inside a triple; 2 on a usage error.",
     {{"printf aaaaaab | kvo rle | kvo rle -d", "Prints aaaaaab."},
      {"kvo rle -o image.rle image.bmp", "Codes a file into another."}}},
    Define}};

// Two upper-case hexadecimal digits per byte, joined by blanks. For example, {0xA5, 7} gives "A5
// 07".
std::string Hex(const TBytes& b) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (uint8_t v : b) {
    if (!s.empty()) s += ' ';
    s += kDigits[v >> 4];
    s += kDigits[v & 15];
  }
  return s;
}

void Demo(std::ostream& os) {
  TBitFld bits;
  bits.SetSize(20);
  // Sets the eight primes below 20, so indices 0 to 19 are used.
  for (int32_t ix : {2, 3, 5, 7, 11, 13, 17, 19}) bits.SetBit(ix, true);
  TIntArray list;
  bits.MakeListOfBits(list, true);
  os << "  TBitFld of Size 20 (21 bits) with the primes set: " << bits.CountTrueBits()
     << " bits, first " << bits.FirstTrueBit() << ", list";
  for (int32_t v : list) os << ' ' << v;
  bits.Invert();
  os << "; inverted " << bits.CountTrueBits() << " bits\n";

  TFifo fifo;
  fifo.SetSize(4);
  for (uint8_t v : {1, 2, 3}) fifo.PutByte(v);
  // A false result from PutByte on the fourth byte is reported as "refused".
  const bool refused = !fifo.PutByte(4);
  const bool dropped = fifo.ForceByte(5);
  uint8_t b = 0;
  fifo.GetByte(b);
  os << "  TFifo of Size 4 holds 3 bytes: PutByte(4) refused " << (refused ? "yes" : "no")
     << ", ForceByte(5) dropped the oldest " << (dropped ? "yes" : "no") << ", GetByte gives "
     << int(b) << '\n';

  // The input holds a run of four equal bytes, a lone 0xA5 and a pair. These cover the three cases
  // the help text names: a run of 3 or more, a run of 0xA5, and a run of 1 or 2.
  const TBytes in{1, 1, 1, 1, 2, 0xA5, 7, 7};
  TRLEncoder enc;
  enc.Encode(in, static_cast<int32_t>(in.size()));
  TBytes coded;
  enc.Finish(coded);
  os << "  TRLEncoder: " << Hex(in) << " -> " << Hex(coded) << '\n';

  TStringAccu acc;
  for (const char16_t* s : {u"a", u"b", u"a", u"A"}) acc.Add(s);
  os << "  TStringAccu after a, b, a, A:";
  // The strings are numbered from 1 to Size().
  for (int32_t i = 1; i <= acc.Size(); ++i)
    os << ' ' << ToUtf8(acc.GetString(i)) << '=' << acc.GetCount(i);
  os << '\n';

  // Element 0 holds how many are chosen (2), and elements 1 and 2 hold the current combination,
  // which starts at (1,2).
  TCombination c{};
  c[0] = 2;
  c[1] = 1;
  c[2] = 2;
  os << "  Combinations of 2 out of 4:";
  // do-while prints the starting combination first, then advances until NextCombination(c, 4)
  // returns false.
  do os << " (" << int(c[1]) << ',' << int(c[2]) << ')';
  while (NextCombination(c, 4));
  TCombination p{};
  // Element 0 holds the length 3, and elements 1 to 3 start as the permutation 1,2,3.
  p[0] = 3;
  for (int i = 1; i <= 3; ++i) p[i] = static_cast<uint8_t>(i);
  os << "\n  Permutations of 3:";
  do os << " (" << int(p[1]) << ',' << int(p[2]) << ',' << int(p[3]) << ')';
  while (NextPermutation(p));
  const std::vector<double> values{1.0, 2.0, 3.0};
  os << "\n  IndexOfNearestArrayValue(2.5, [1, 2, 3]) = "
     << IndexOfNearestArrayValue(2.5, std::span<const double>(values)) << '\n';
}

const Registration kRleDemo{
    DemoSection{"Bit fields, FIFO, run-length coding, combinations", 80, Demo}};

}  // namespace
}  // namespace kvo::tool
