// The hand-written area table and link list.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tools/mapgen/mapgen.h"

namespace mapgen {
namespace {

// Two indices close in from both ends, so an all-blank string ends with a == b and gives an empty
// result. The casts to unsigned char matter because std::isspace is undefined for negative char
// values.
std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// The text after the last separator is pushed as well, so n separators give n + 1 fields: "7,
// sea,,2" becomes "7", "sea", "" and "2". An optional column can thus stay empty while a later one
// is filled.
std::vector<std::string> SplitFields(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::string field;
  for (char c : line) {
    if (c == sep) {
      out.push_back(Trim(field));
      field.clear();
    } else {
      field += c;
    }
  }
  out.push_back(Trim(field));
  return out;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Accepts a whole decimal number from -100000 to 100000 and leaves value untouched on failure.
// "12x" fails because strtol stops at the x. The empty string needs its own test, since strtol
// would stop at its terminator and pass it as 0. The range is tested on the long, before narrowing
// to int.
bool ParseInt(const std::string& s, int& value) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < -100000 || v > 100000) return false;
  value = int(v);
  return true;
}

// Splits text into lines without comments; calls f(lineNumber, fields).
template <typename F>
void ForEachRow(const std::string& text, F f) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so error messages give the line's real
    // place in the text.
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    f(lineNo, SplitFields(t, ','));
  }
}

}  // namespace

// The match is exact and case-sensitive. Zero means an unknown word, and ParseAreaTable relies on
// that to reject the row.
int KindFromWord(const std::string& word) {
  if (word == "sea") return KIND_SEA;
  if (word == "land") return KIND_LAND;
  if (word == "cold") return KIND_COLD;
  if (word == "coldrough") return KIND_COLD_ROUGH;
  if (word == "rough") return KIND_ROUGH;
  return 0;
}

// Longitude comes first: "-9.5/38.7" gives lon -9.5 and lat 38.7. A second slash stays in b and
// stops strtod, so "1/2/3" fails. The point is written before the checks, so use it only when the
// result is true.
bool ParseGeoPoint(const std::string& token, GeoPoint& point) {
  const size_t slash = token.find('/');
  if (slash == std::string::npos) return false;
  const std::string a = token.substr(0, slash), b = token.substr(slash + 1);
  char* e1 = nullptr;
  char* e2 = nullptr;
  point.lon = std::strtod(a.c_str(), &e1);
  point.lat = std::strtod(b.c_str(), &e2);
  return !a.empty() && !b.empty() && *e1 == '\0' && *e2 == '\0' && std::isfinite(point.lon) &&
         point.lat >= -90.0 && point.lat <= 90.0 && point.lon >= -360.0 && point.lon <= 360.0;
}

// A faulty row is dropped at its first error and reading goes on with the next row. Good rows stay
// in the table even when the result is false. The result compares error counts, so errors already
// in the list on entry do not make this call fail.
bool ParseAreaTable(const std::string& text, AreaTable& table, std::vector<std::string>& errors) {
  const size_t before = errors.size();
  ForEachRow(text, [&](int lineNo, const std::vector<std::string>& f) {
    // Returns void, so "return fail(...)" records the error and leaves the row's lambda in one
    // statement.
    auto fail = [&](const std::string& what) {
      errors.push_back("areas line " + std::to_string(lineNo) + ": " + what);
    };
    if (f.size() < 5) return fail("needs at least id, kind, owner, nation and name");
    AreaDef a;
    a.line = lineNo;
    if (!ParseInt(f[0], a.id) || a.id < 1 || a.id > 499) return fail("area id must be 1-499");
    a.kind = KindFromWord(f[1]);
    if (a.kind == 0) return fail("unknown kind '" + f[1] + "'");
    if (!ParseInt(f[2], a.owner) || a.owner < 0 || a.owner > 6) return fail("owner must be 0-6");
    if (!ParseInt(f[3], a.nation) || a.nation < 0 || a.nation > 49) return fail("nation must be 0-49");
    a.name = f[4];
    if (a.name.empty() || a.name.size() > 65) return fail("name must have 1-65 characters");
    for (char c : a.name)
      if (c == '/' || c == ',' || static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
        return fail("name may not hold '/', ',' or characters outside printable ASCII");
    if (f.size() > 5) a.sources = Words(f[5]);
    if (f.size() > 6) {
      for (const std::string& w : Words(f[6])) {
        GeoPoint p;
        if (!ParseGeoPoint(w, p)) return fail("bad seed point '" + w + "' (lon/lat)");
        a.seeds.push_back(p);
      }
    }
    if (f.size() > 7) {
      for (const std::string& w : Words(f[7])) {
        int port = 0;
        if (w == "*") {
          // "*" may stand beside explicit ports: DeriveTopology then puts the explicit ones first
          // and adds the other seas after them.
          a.allPorts = true;
        } else if (ParseInt(w, port) && port >= 1 && port <= 499) {
          a.ports.push_back(port);
        } else {
          return fail("bad port '" + w + "'");
        }
      }
    }
    // Left empty, the label stays unset and DeriveTopology starts from the deepest pixel of the
    // area instead.
    if (f.size() > 8 && !f[8].empty()) {
      GeoPoint p;
      if (!ParseGeoPoint(f[8], p)) return fail("bad label point '" + f[8] + "'");
      a.label = p;
    }
    if (f.size() > 9 && !f[9].empty()) {
      GeoPoint p;
      if (!ParseGeoPoint(f[9], p)) return fail("bad port point '" + f[9] + "'");
      a.portPoint = p;
    }
    if (a.IsSea() && (!a.sources.empty() || a.allPorts || !a.ports.empty()))
      return fail("a sea area takes neither sources nor ports");
    if (a.IsSea() && a.seeds.empty()) return fail("a sea area needs at least one seed point");
    if (!a.IsSea() && a.sources.empty() && a.seeds.empty()) return fail("a land area needs sources or seeds");
    if (table.index.count(a.id)) return fail("area " + std::to_string(a.id) + " is defined twice");
    // The index stores the position the area is about to take, so this line must run before the
    // push_back.
    table.index[a.id] = table.areas.size();
    table.areas.push_back(a);
  });
  return errors.size() == before;
}

// Only the form of a link is tested here: two different numbers and two kinds from 0 to 20.
// Whether both areas exist is left to DeriveTopology, which reports unknown ones by the stored
// line number.
bool ParseLinks(const std::string& text, AreaTable& table, std::vector<std::string>& errors) {
  const size_t before = errors.size();
  ForEachRow(text, [&](int lineNo, const std::vector<std::string>& f) {
    LinkDef l;
    l.line = lineNo;
    if (f.size() < 4 || !ParseInt(f[0], l.a) || !ParseInt(f[1], l.b) || !ParseInt(f[2], l.kindAB) ||
        !ParseInt(f[3], l.kindBA) || l.a == l.b || l.kindAB < 0 || l.kindBA < 0 || l.kindAB > 20 ||
        l.kindBA > 20) {
      errors.push_back("links line " + std::to_string(lineNo) + ": needs area a, area b, kind a-b, kind b-a");
      return;
    }
    if (f.size() >= 5) {
      for (const std::string& word : Words(f[4])) {
        int id = 0;
        if (!ParseInt(word, id) || id < 1 || id > 499) {
          errors.push_back("links line " + std::to_string(lineNo) + ": guard '" + word + "' is not an area id");
          return;
        }
        l.guards.push_back(id);
      }
    }
    // One strait direction is enough to allow guards, since kindAB and kindBA may differ.
    if (!l.guards.empty() && l.kindAB != SIDE_STRAIT && l.kindBA != SIDE_STRAIT) {
      errors.push_back("links line " + std::to_string(lineNo) + ": only a strait has guards");
      return;
    }
    table.links.push_back(l);
  });
  return errors.size() == before;
}

}  // namespace mapgen
