// kvo featmat: shows, checks and converts a feature-matrix file (the table
// of objects and typed features of dstruct/featmatrix.h), and the demo
// section of the feature matrix.
//
// Decisions:
// - The matrix is always loaded by the library. The line numbers that
//   --check and the message for a damaged file give come from a second,
//   separate pass over the file's lines (featmat_lines.h); a damaged file
//   whose damage that pass cannot place is reported without a line.
// - The values of an undefined feature (kind fkUndefined, which refuses
//   every value) are shown and written as they are in the file, and --check
//   reports each of them.
// - --check asks the library whether each value fits: every loaded value is
//   set again with SetFeatValStr, and one it refuses is reported.
// - The summary shows the values of the first --values objects (default 3);
//   --json includes them only when --values is given.
// - --to-csv writes a header row of feature names, with --kind-row a second
//   row of kind names, then one row per object; a matrix without features
//   gives an empty output.
// - --from-csv reads the kinds from --kinds, from a second row
//   (--kind-row), or else infers each column's kind from its non-empty
//   cells: integer, double, tristate, string, in that order of preference.
//   Feature numbers are the column numbers. A value the kind refuses, a
//   row with more fields than the header, a field holding a line end (the
//   file cannot keep it) or more values than a file may declare is an
//   error and nothing is written.
// - Standard input is read through FileByName (io.h): a pipe is copied into
//   a file in memory that the library opens by name. The file is written
//   to standard output by TTextFile::RewriteStream into an OstreamStream,
//   so it goes through the checked output like every other output.
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dstruct/featmatrix.h"
#include "dstruct/numtext.h"
#include "kvobase/errors.h"
#include "platform/ascii.h"
#include "platform/convert.h"
#include "platform/streams.h"
#include "platform/textfile.h"
#include "tools/kvo/command.h"
#include "tools/kvo/featmat_lines.h"
#include "tools/kvo/io.h"
#include "tools/kvo/table_csv.h"

namespace kvo::tool {
namespace {

const char kName[] = "featmat";
constexpr long long kMaxShown = INT32_MAX;

std::string KindName(TFeatKind k) { return ToUtf8(FEATKINDIDS[k]); }

// The kind whose display name is `s` (A-Z folded); false if none.
bool KindOf(std::string_view s, TFeatKind& kind) {
  const String u = FromUtf8(s);
  for (size_t k = 0; k < FEATKINDIDS.size(); ++k) {
    if (AsciiEqualIgnoreCase(u, FEATKINDIDS[k])) {
      kind = static_cast<TFeatKind>(k);
      return true;
    }
  }
  return false;
}

std::string KindList() {
  std::string s;
  for (const auto k : FEATKINDIDS) s += (s.empty() ? "" : ", ") + ToUtf8(k);
  return s;
}

// The library's message without its "Component "<Name>": " lead.
std::string Reason(const std::exception& e) {
  std::string_view m = e.what();
  constexpr std::string_view lead = "Component \"\": ";
  if (m.substr(0, lead.size()) == lead) m.remove_prefix(lead.size());
  return std::string(m);
}

// ---- Reading a matrix -----------------------------------------------------------------

// The lines of a feature-matrix file, from the name the library opened.
void ScanLines(const std::string& path, FeatMatLineScanner& scanner) {
  Input in(path);
  char buf[64 * 1024];
  while (const size_t n = in.Read(buf, sizeof buf)) scanner.Feed(buf, n);
  scanner.Finish();
}

// A loaded matrix, with the kinds its features had in the file. Features
// of kind fkUndefined are switched to fkString while loaded, so that their
// values can be read; kinds[] keeps the kind to show and check.
struct Loaded {
  TFeatureMatrix m;
  std::vector<TFeatKind> kinds;  // [feature - 1]
  // The input stays open: a regular file is read again through it.
  std::unique_ptr<Input> in;
  std::unique_ptr<FileByName> file;
};

// Loads FILE; a failure is an InputError with the message to show.
void Load(const std::string& name, Loaded& l) {
  l.in = std::make_unique<Input>(name);
  l.file = std::make_unique<FileByName>(*l.in);
  const int32_t r = l.m.Load(FromUtf8(l.file->path()));
  if (r == -1) throw InputError(name + ": No such file or directory");
  if (r == -2) throw InputError(name + ": no feature matrix data");
  if (r == -3) {
    FeatMatLineScanner scanner;
    ScanLines(l.file->path(), scanner);
    std::string where = "the file is damaged";
    if (scanner.DamageLine() > 0)
      where += " at or after line " + std::to_string(scanner.DamageLine()) + ": " +
               scanner.DamageReason();
    throw InputError(name + ": error while reading (" + where + ")");
  }
  for (int32_t f = 1; f <= l.m.NFeatures(); ++f) {
    l.kinds.push_back(l.m.GetFeatProps(f)->FeatKind());
    if (l.kinds.back() == fkUndefined) l.m.SetFeatType(f, f, fkString);
  }
}

// ---- Summary --------------------------------------------------------------------------

int Summary(const Loaded& l, long long shown, bool valuesGiven, bool json) {
  const TFeatureMatrix& m = l.m;
  const int32_t objs = static_cast<int32_t>(std::min<long long>(shown, m.NObjects()));
  auto& os = std::cout;
  if (json) {
    os << "{\"featureCount\":" << m.NFeatures() << ",\"objectCount\":" << m.NObjects()
       << ",\"features\":[";
    for (int32_t f = 1; f <= m.NFeatures(); ++f) {
      const TFeatMatProps* p = m.GetFeatProps(f);
      os << (f > 1 ? "," : "") << "{\"index\":" << f << ",\"number\":" << p->FeatNum()
         << ",\"name\":" << JsonString(ToUtf8(p->FeatName()))
         << ",\"kind\":" << JsonString(KindName(l.kinds[f - 1]))
         << ",\"comment\":" << JsonString(ToUtf8(p->Comment()))
         << ",\"presets\":" << JsonString(ToUtf8(p->PresetValues()))
         << ",\"sorted\":" << (p->Sorted() ? "true" : "false") << "}";
    }
    os << "]";
    if (valuesGiven) {
      os << ",\"values\":[";
      for (int32_t o = 1; o <= objs; ++o) {
        os << (o > 1 ? ",[" : "[");
        for (int32_t f = 1; f <= m.NFeatures(); ++f)
          os << (f > 1 ? "," : "") << JsonString(ToUtf8(m.GetFeatValStr(f, o)));
        os << "]";
      }
      os << "]";
    }
    os << "}\n";
    return kExitOk;
  }
  os << m.NFeatures() << (m.NFeatures() == 1 ? " feature, " : " features, ") << m.NObjects()
     << (m.NObjects() == 1 ? " object\n" : " objects\n");
  for (int32_t f = 1; f <= m.NFeatures(); ++f) {
    const TFeatMatProps* p = m.GetFeatProps(f);
    os << "feature " << f << ": number " << p->FeatNum() << ", name " << Show(p->FeatName())
       << ", kind " << KindName(l.kinds[f - 1]) << ", comment " << Show(p->Comment()) << "\n";
  }
  for (int32_t o = 1; o <= objs; ++o) {
    os << "object " << o << ":";
    for (int32_t f = 1; f <= m.NFeatures(); ++f)
      os << (f > 1 ? ", " : " ") << Show(m.GetFeatValStr(f, o));
    os << "\n";
  }
  if (objs < m.NObjects() && objs > 0)
    os << "(" << m.NObjects() - objs
       << (m.NObjects() - objs == 1 ? " more object" : " more objects")
       << "; --values N shows N)\n";
  return kExitOk;
}

// ---- Check ----------------------------------------------------------------------------

struct Misfit {
  int64_t line = 0;
  int32_t feature = 0, object = 0;
  String value;
};

int Check(const std::string& name, Loaded& l, bool json) {
  TFeatureMatrix& m = l.m;
  std::vector<Misfit> misfits;
  std::unordered_map<int64_t, size_t> at;  // (object - 1) * NFeatures + feature - 1
  std::vector<String> values;
  for (int32_t f = 1; f <= m.NFeatures(); ++f) {
    // Read with the kind every value passes, then set each again under the
    // feature's own kind: what the library refuses does not fit.
    values.clear();
    for (int32_t o = 1; o <= m.NObjects(); ++o) values.push_back(m.GetFeatValStr(f, o));
    m.SetFeatType(f, f, l.kinds[f - 1]);
    for (int32_t o = 1; o <= m.NObjects(); ++o) {
      const String& v = values[static_cast<size_t>(o) - 1];
      if (v.empty()) continue;  // no value in the file
      try {
        m.SetFeatValStr(f, o, v);
      } catch (const EKVODStructError&) {
        at[int64_t{o - 1} * m.NFeatures() + f - 1] = misfits.size();
        misfits.push_back({0, f, o, v});
      }
    }
    m.SetFeatType(f, f, fkString);
  }
  if (!misfits.empty()) {
    FeatMatLineScanner scanner([&](int64_t line, int32_t f, int32_t o, StringView) {
      const auto it = at.find(int64_t{o - 1} * m.NFeatures() + f - 1);
      if (it != at.end()) misfits[it->second].line = line;
    });
    ScanLines(l.file->path(), scanner);
    std::stable_sort(misfits.begin(), misfits.end(),
                     [](const Misfit& a, const Misfit& b) { return a.line < b.line; });
  }
  auto& os = std::cout;
  if (json) os << "{\"count\":" << misfits.size() << ",\"misfits\":[";
  bool first = true;
  for (const Misfit& x : misfits) {
    const std::string fname = ToUtf8(m.GetFeatProps(x.feature)->FeatName());
    const std::string kind = KindName(l.kinds[static_cast<size_t>(x.feature) - 1]);
    if (json) {
      os << (first ? "" : ",") << "{\"line\":" << x.line << ",\"feature\":" << x.feature
         << ",\"name\":" << JsonString(fname) << ",\"kind\":" << JsonString(kind)
         << ",\"object\":" << x.object << ",\"value\":" << JsonString(ToUtf8(x.value)) << "}";
    } else {
      os << name << ":" << x.line << ": feature " << x.feature << " " << Show(FromUtf8(fname))
         << " (" << kind << "), object " << x.object << ": " << Show(x.value) << "\n";
    }
    first = false;
  }
  if (json) os << "]}\n";
  if (misfits.empty()) return kExitOk;
  return Fail(kName, name + ": " + std::to_string(misfits.size()) +
                         (misfits.size() == 1 ? " value does not fit the kind of its feature"
                                              : " values do not fit the kind of their feature"));
}

// ---- CSV ------------------------------------------------------------------------------

// Ends a CSV line; a line that would be empty is written as "" (one empty
// field), so that it reads back as a row.
void EndCsvLine(std::ostream& os, std::string& line) {
  if (line.empty()) line = "\"\"";
  line += '\n';
  os.write(line.data(), static_cast<std::streamsize>(line.size()));
  line.clear();
}

void WriteCsv(std::ostream& os, const Loaded& l, bool kindRow) {
  const TFeatureMatrix& m = l.m;
  if (m.NFeatures() == 0) return;
  std::string line;
  for (int32_t f = 1; f <= m.NFeatures(); ++f) {
    if (f > 1) line += ',';
    AppendCsvField(line, ToUtf8(m.GetFeatProps(f)->FeatName()), ',');
  }
  EndCsvLine(os, line);
  if (kindRow) {
    for (int32_t f = 1; f <= m.NFeatures(); ++f)
      line += (f > 1 ? "," : "") + KindName(l.kinds[static_cast<size_t>(f) - 1]);
    EndCsvLine(os, line);
  }
  for (int32_t o = 1; o <= m.NObjects(); ++o) {
    for (int32_t f = 1; f <= m.NFeatures(); ++f) {
      if (f > 1) line += ',';
      AppendCsvField(line, ToUtf8(m.GetFeatValStr(f, o)), ',');
    }
    EndCsvLine(os, line);
  }
}

// The kind that fits every non-empty cell of a column: integer, else
// double (a number the whole text of which reads as one), else tristate,
// else string; string for a column without values.
TFeatKind InferKind(const std::vector<String>& cells, size_t n, size_t col) {
  bool any = false, integer = true, number = true, tristate = true;
  double d = 0;
  for (size_t i = col; i < cells.size(); i += n) {
    const String& s = cells[i];
    if (s.empty()) continue;
    any = true;
    integer = integer && IsIntegerLiteral(s);
    number = number && IsNumberPrefix(s) && TryStrToFloat(s, d);
    tristate = tristate && (AsciiEqualIgnoreCase(s, u"true") || AsciiEqualIgnoreCase(s, u"false"));
  }
  if (!any) return fkString;
  if (integer) return fkInteger;
  if (number) return fkDouble;
  return tristate ? fkTriState : fkString;
}

struct CsvInput {
  std::vector<String> names;
  std::vector<TFeatKind> kinds;
  std::vector<String> cells;  // row-major, names.size() per row
  std::vector<int64_t> lines;  // the line of each data row
};

// "NAME: row R, column C (line L): " for messages about one CSV field.
std::string At(const std::string& name, int64_t row, size_t col, int64_t line) {
  return name + ": row " + std::to_string(row) + ", column " + std::to_string(col) + " (line " +
         std::to_string(line) + "): ";
}

void ReadCsv(Input& in, bool kindRow, CsvInput& c) {
  const std::string& name = in.name();
  int64_t row = 0;
  ReadCsvRecords(
      name, [&in](char* b, size_t n) { return in.Read(b, n); }, in.size(), ',', 0,
      [&](const std::vector<std::string>& fields, int64_t line) {
        ++row;
        for (size_t k = 0; k < fields.size(); ++k)
          if (fields[k].find_first_of("\r\n") != std::string::npos)
            throw InputError(At(name, row, k + 1, line) +
                             "a line end cannot be kept in a feature-matrix file");
        if (row == 1) {
          for (const std::string& f : fields) c.names.push_back(FromUtf8(f));
          return;
        }
        if (fields.size() > c.names.size())
          throw InputError(name + ": row " + std::to_string(row) + " (line " +
                           std::to_string(line) + ") has " + std::to_string(fields.size()) +
                           " fields, the header " + std::to_string(c.names.size()));
        if (row == 2 && kindRow) {
          for (size_t k = 0; k < fields.size(); ++k) {
            TFeatKind kind = fkUndefined;
            if (!KindOf(fields[k], kind))
              throw InputError(At(name, row, k + 1, line) + Show(FromUtf8(fields[k])) +
                               " is not a kind (" + KindList() + ")");
            c.kinds.push_back(kind);
          }
          if (c.kinds.size() != c.names.size())
            throw InputError(name + ": row 2 (line " + std::to_string(line) + ") names " +
                             std::to_string(c.kinds.size()) + " kinds, the header " +
                             std::to_string(c.names.size()) + " features");
          return;
        }
        if (static_cast<int64_t>(c.cells.size() + c.names.size()) > MaxFeatureMatrixFileCells)
          throw InputError(name + ": more than " + std::to_string(MaxFeatureMatrixFileCells) +
                           " values, the most a feature-matrix file may hold");
        for (size_t k = 0; k < c.names.size(); ++k)
          c.cells.push_back(k < fields.size() ? FromUtf8(fields[k]) : String());
        c.lines.push_back(line);
      });
  if (row == 0) throw InputError(name + ": holds no header row");
  if (kindRow && row == 1) throw InputError(name + ": holds no row of kinds");
}

int FromCsv(const std::string& file, const std::string& out, const std::string& kindsText,
            bool kindRow) {
  CsvInput c;
  Input in(file);
  ReadCsv(in, kindRow, c);
  const size_t n = c.names.size();
  if (!kindsText.empty()) {
    std::vector<std::string> parts;
    for (size_t a = 0;;) {
      const size_t b = kindsText.find(',', a);
      parts.push_back(kindsText.substr(a, b == std::string::npos ? b : b - a));
      if (b == std::string::npos) break;
      a = b + 1;
    }
    if (parts.size() != n)
      return Fail(kName, "--kinds lists " + std::to_string(parts.size()) +
                             (parts.size() == 1 ? " kind, " : " kinds, ") + file + " has " +
                             std::to_string(n) + (n == 1 ? " feature" : " features"));
    for (const std::string& p : parts) KindOf(p, c.kinds.emplace_back());
  } else if (!kindRow) {
    for (size_t k = 0; k < n; ++k) c.kinds.push_back(InferKind(c.cells, n, k));
  }

  TFeatureMatrix m;
  const auto objs = static_cast<int32_t>(c.lines.size());
  if (!m.Resize(static_cast<int32_t>(n), objs))
    return Fail(kName, file + ": too large for a feature matrix");
  for (int32_t f = 1; f <= static_cast<int32_t>(n); ++f) {
    TFeatMatProps* p = m.GetFeatProps(f);
    p->SetFeatNum(f);
    p->SetFeatName(c.names[static_cast<size_t>(f) - 1]);
    p->SetFeatKind(c.kinds[static_cast<size_t>(f) - 1]);
  }
  const int64_t firstRow = kindRow ? 3 : 2;
  for (int32_t o = 1; o <= objs; ++o) {
    for (int32_t f = 1; f <= static_cast<int32_t>(n); ++f) {
      const String& v = c.cells[static_cast<size_t>(o - 1) * n + static_cast<size_t>(f) - 1];
      if (v.empty()) continue;
      try {
        m.SetFeatValStr(f, o, v);
      } catch (const EKVODStructError& e) {
        return Fail(kName, At(file, firstRow + o - 1, static_cast<size_t>(f),
                              c.lines[static_cast<size_t>(o) - 1]) +
                               Reason(e));
      }
    }
  }
  WithOutput(out, [&](std::ostream& os) {
    OstreamStream s(os);
    TTextFile t(FromUtf8(out.empty() ? "-" : out));
    t.RewriteStream(&s);
    m.SaveToOpenFile(t);
    t.Close();
  });
  return kExitOk;
}

// ---- The command ----------------------------------------------------------------------

struct Options {
  std::string file = "-";
  long long values = 3;
  bool json = false, check = false, toCsv = false, fromCsv = false, kindRow = false;
  std::string kinds;
  std::string out;
  CLI::Option* valuesOpt = nullptr;
  CLI::Option* outOpt = nullptr;
};

int Run(const Options& o) {
  const bool convert = o.toCsv || o.fromCsv;
  if (o.outOpt->count() > 0 && !convert)
    return UsageError(kName, "-o writes the result of --to-csv or --from-csv");
  if (o.kindRow && !convert)
    return UsageError(kName, "--kind-row goes with --to-csv or --from-csv");
  if (o.fromCsv) return FromCsv(o.file, o.out, o.kinds, o.kindRow);
  Loaded l;
  try {
    Load(o.file, l);
  } catch (const InputError& e) {
    return Fail(kName, e.what());
  }
  if (o.check) return Check(o.file, l, o.json);
  if (o.toCsv) {
    WithOutput(o.out, [&](std::ostream& os) { WriteCsv(os, l, o.kindRow); });
    return kExitOk;
  }
  return Summary(l, o.values, o.valuesOpt->count() > 0, o.json);
}

Action Define(CLI::App& app) {
  auto o = std::make_shared<Options>();
  app.add_option("FILE", o->file,
                 "the feature-matrix file (the CSV file with --from-csv); - or none for "
                 "standard input")
      ->type_name("FILE");
  auto* check = app.add_flag("--check", o->check,
                             "report every value that does not fit the kind of its feature");
  auto* toCsv = app.add_flag("--to-csv", o->toCsv, "write the matrix as CSV");
  auto* fromCsv =
      app.add_flag("--from-csv", o->fromCsv, "read CSV and write it as a feature-matrix file");
  check->excludes(toCsv)->excludes(fromCsv);
  toCsv->excludes(fromCsv);
  o->valuesOpt = AddRanged(app, "--values", o->values, 0, kMaxShown,
                           "show the values of the first N objects (default 3)");
  o->valuesOpt->excludes(check)->excludes(toCsv)->excludes(fromCsv);
  app.add_flag("--json", o->json, "print the summary or the check as one JSON object")
      ->excludes(toCsv)
      ->excludes(fromCsv);
  app.add_flag("--kind-row", o->kindRow,
               "the CSV has a second row of kind names (written by --to-csv, read by "
               "--from-csv)");
  app.add_option("--kinds", o->kinds,
                 "with --from-csv: the kinds of the columns, a comma-separated list of "
                 "integer, double, string, tristate or undefined")
      ->type_name("LIST")
      ->needs(fromCsv)
      ->excludes("--kind-row")
      ->check(CLI::Validator(
          [](std::string& s) -> std::string {
            for (size_t a = 0;;) {
              const size_t b = s.find(',', a);
              const std::string part = s.substr(a, b == std::string::npos ? b : b - a);
              TFeatKind k = fkUndefined;
              if (!KindOf(part, k)) return "'" + part + "' is not a kind (" + KindList() + ")";
              if (b == std::string::npos) return {};
              a = b + 1;
            }
          },
          "", "kinds"));
  o->outOpt = app.add_option("-o,--output", o->out,
                             "write the CSV or the feature-matrix file to FILE (- for standard "
                             "output)")
                  ->type_name("FILE");
  return [o] { return Run(*o); };
}

const Registration kFeatMatCommand{Command{
    kName,
    {"show, check and convert a feature matrix (objects described by typed features)",
     "A feature matrix is a table of objects (the rows) described by features (the columns). "
     "Each feature has a number, a name, a kind (integer, double, string, tristate or "
     "undefined), a comment, preset values and a sorted flag. The file is UTF-8 text with CR "
     "LF line ends: a \"#featdef N 1\" header with six property lines per feature, a "
     "\"#featvals N M\" header with one \"feature object value\" line per non-empty value, "
     "and \"#featend\".\n\n"
     "Without an action, prints the counts, one line per feature (its place in the file, "
     "number, name, kind and comment) and the values of the first 3 objects (--values N shows "
     "N). --json prints one JSON object with the keys featureCount, objectCount and features "
     "(one object per feature with index, number, name, kind, comment, presets and sorted) "
     "and, when --values is given, values (one array of texts per object).\n\n"
     "--check reports each value that does not fit the kind of its feature, one line each: "
     "FILE:LINE: feature F 'NAME' (KIND), object O: 'VALUE'. Each value of an undefined "
     "feature is reported. --json prints one JSON object with the keys count and misfits (one "
     "object per value with line, feature, name, kind, object and value).\n\n"
     "--to-csv writes a header row of feature names, with --kind-row a second row of kind "
     "names, then one row per object. Fields holding ',', '\"' or a line end are quoted ('\"' "
     "doubled); a matrix without features gives an empty output.\n\n"
     "--from-csv reads CSV whose first row names the features and writes the feature-matrix "
     "file. The kinds come from --kinds LIST, from a second row (--kind-row), or are inferred "
     "per column from its non-empty cells: integer when each is a plain whole number, else "
     "double when each reads whole as a decimal number, else tristate when each is true or "
     "false, else string (also for a column without values). Feature numbers are the column "
     "numbers. A row may have fewer fields than the header (the rest are empty), not more. A "
     "value its kind refuses, a field with a line end, or more than 16777216 values is an "
     "error naming the CSV row and column; nothing is written then. The file keeps no leading "
     "or trailing blanks of a value, and an empty feature name reads back as 'undefined'.\n\n"
     "Output goes to standard output, or with -o to FILE, which is replaced only when the "
     "whole output was written.",
     "0 on success and when --check finds every value fitting; 1 when a file cannot be read "
     "or written, holds no feature matrix data or is damaged (the message names the line "
     "where that can be told), a CSV value does not fit its kind, or --check finds a value "
     "that does not fit; 2 on a usage error.",
     {{"kvo featmat --check --json data.fm", "Lists the values that do not fit, as JSON."},
      {"kvo featmat --from-csv --kinds string,double,integer -o data.fm data.csv",
       "Makes a feature-matrix file from a CSV table with three columns."}}},
    Define}};

// ---- Demo -----------------------------------------------------------------------------

void Demo(std::ostream& os) {
  const std::string sample = SamplePath("penguins.fm");
  TFeatureMatrix m;
  if (sample.empty() || m.Load(FromUtf8(sample)) != 0) {
    os << "  (samples/penguins.fm is not available)\n";
    return;
  }
  os << "  samples/penguins.fm: " << m.NFeatures() << " features, " << m.NObjects() << " objects\n";
  for (int32_t f = 1; f <= m.NFeatures(); ++f) {
    const TFeatMatProps* p = m.GetFeatProps(f);
    os << "    " << f << " " << ToUtf8(p->FeatName()) << " (" << KindName(p->FeatKind()) << ")"
       << (p->Comment().empty() ? "" : ": ") << ToUtf8(p->Comment()) << "\n";
  }
  os << "  Object 1:";
  for (int32_t f = 1; f <= m.NFeatures(); ++f)
    os << (f > 1 ? ", " : " ") << ToUtf8(m.GetFeatValStr(f, 1));
  os << "\n";
  const int32_t bill = m.FindFeatName(u"BILL_LENGTH");
  if (bill > 0 && m.GetFeatProps(bill)->FeatKind() == fkDouble) {
    double sum = 0;
    int32_t count = 0;
    for (int32_t o = 1; o <= m.NObjects(); ++o) {
      if (m.GetFeatValStr(bill, o).empty()) continue;
      sum += m.GetFeatValDouble(bill, o);
      ++count;
    }
    os << "  FindFeatName('BILL_LENGTH') = " << bill << "; GetFeatValDouble(" << bill
       << ", 1) = " << NumberText(m.GetFeatValDouble(bill, 1)) << "; mean of " << count
       << " values " << NumberText(count > 0 ? sum / count : 0, 4) << "\n";
    try {
      m.SetFeatValStr(bill, 1, u"long");
    } catch (const EKVODStructError& e) {
      os << "  SetFeatValStr(" << bill << ", 1, 'long') is refused: " << Reason(e) << "\n";
    }
  }
  // The round trip: saving what was loaded gives the file's bytes again.
  TMemoryStream saved;
  TTextFile t;
  t.RewriteStream(&saved);
  m.SaveToOpenFile(t);
  t.Close();
  std::string original;
  try {
    Input in(sample);
    original = in.ReadAll();
  } catch (const InputError&) {
  }
  const std::string bytes(reinterpret_cast<const char*>(saved.Memory()),
                          static_cast<size_t>(saved.Size()));
  os << "  SaveToOpenFile writes " << bytes.size() << " bytes, "
     << (bytes == original ? "the same as the file" : "not the same as the file") << "\n";
}

const Registration kFeatMatDemo{DemoSection{"The feature matrix (TFeatureMatrix)", 88, Demo}};

}  // namespace
}  // namespace kvo::tool
