#pragma once
// Data files that include other data files (keyword files, art files): the
// name compared for include cycles, the stack of files being read, the
// reports of INCLUDE lines that are not followed and the stop when an
// included file cannot be read. Each kind of file keeps its own stack and
// its own nesting depth.

#include <string>
#include <vector>

inline constexpr char16_t INCLUDE_OUTSIDE_DATA[] = u"INCLUDE names a file outside the data folder";
inline constexpr char16_t INCLUDE_BEING_READ[] = u"INCLUDE names a file that is already being read";
inline constexpr char16_t INCLUDE_TOO_DEEP[] = u"INCLUDE files are nested too deeply";

// ASCII letters A-Z in lower case; every other character as it is.
char16_t LowerAscii(char16_t c);
std::u16string ToLowerAscii(std::u16string text);

// The name compared for include cycles: lower case, "\" for "/".
std::u16string IncludeKey(const std::u16string& name);

// The files being read, outermost first: the name as read (for reports) and
// the name compared for include cycles.
class ReadingStack {
 public:
  void Push(const std::u16string& name) { files_.push_back({name, IncludeKey(name)}); }
  void Pop() { files_.pop_back(); }
  bool Empty() const { return files_.empty(); }
  // The name of the innermost file; only when the stack is not empty.
  const std::u16string& InnermostName() const { return files_.back().name; }
  // True when a file of the same key is being read.
  bool Contains(const std::u16string& name) const;

 private:
  struct File {
    std::u16string name;
    std::u16string key;
  };
  std::vector<File> files_;
};

// The path of a file of the data folder; empty when it does not fit.
std::u16string DataFilePath(const std::u16string& name);

// Stops the program with "Error: Fatal can't load %s": the path, or the name
// when there is no path.
void StopCannotLoad(const std::u16string& path, const std::u16string& name);
