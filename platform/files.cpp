/*
 * Turns UTF-16 paths with either separator and any letter case into real UTF-8 paths and runs the
 * file calls on them. A call that takes a path first resolves it against the disk. An opened
 * descriptor goes into a slot table and is handed out as a numbered handle, which the read, write,
 * size and close calls turn back into the descriptor. A recorded error stays in one shared
 * variable that success does not clear, so it is worth reading only right after a failure. Neither
 * the table nor that variable has a lock.
 */
#include "platform/files.h"

#include "platform/utf8.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string_view>

namespace {

int32_t sLastError = 0;

void RecordError(int error) { sLastError = error; }

// ---- UTF-16 / UTF-8 ----------------------------------------------------

// The path in UTF-8 with every "\\" turned into "/"; an unpaired surrogate
// becomes U+FFFD.
std::string PathToUtf8(const char16_t* path) {
  std::string out = Utf16ToUtf8(path);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

// Simple case folding for the alphabets file names are written in: Latin
// (ASCII, Latin-1, Latin Extended-A), Greek and Cyrillic.
char32_t FoldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;
  // Capitals have the even code here, so setting the low bit folds them and leaves small letters
  // alone: U+0104 and U+0105 both give U+0105. In the two ranges tested with (c & 1) the capital
  // is the odd one, so U+0141 becomes U+0142.
  if (c >= 0x100 && c <= 0x137) return c | 1;
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  return c;
}

// Each code point folds to exactly one other, so names match only at equal length in code points:
// "ß" does not match "SS".
std::u32string Folded(std::string_view name) {
  std::u32string out = DecodeUtf8(name);
  for (char32_t& c : out) c = FoldCase(c);
  return out;
}

// ---- Case-insensitive path resolution -----------------------------------

bool EntryExists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a link whose target is gone still counts as an entry.
  return lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` apart from letter case (the
// smallest such name when several do), or "" when there is none.
std::string FindCaseVariant(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return {};
  std::u32string wanted = Folded(name);
  std::string best;
  while (dirent* entry = readdir(dir)) {
    std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == "..") continue;
    if (Folded(entryName) != wanted) continue;
    // readdir promises no order; taking the smallest name keeps the choice the same from call to
    // call.
    if (best.empty() || entryName < best) best = entryName;
  }
  closedir(dir);
  return best;
}

// The system path for a path of the game: exact when that exists, else each
// component matched without regard to case; from the first component that
// has no match on, the rest is kept as written.
std::string ResolvePath(const char16_t* path) {
  if (!path) return {};
  std::string raw = PathToUtf8(path);
  if (raw.empty() || EntryExists(raw)) return raw;

  std::string out = raw[0] == '/' ? "/" : "";
  bool missing = false;
  size_t start = 0;
  while (start <= raw.size()) {
    size_t end = raw.find('/', start);
    if (end == std::string::npos) end = raw.size();
    std::string component = raw.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    if (!out.empty() && out.back() != '/') out += '/';
    // Below a missing component there is no folder to search, so the rest is copied unchecked. "."
    // and ".." are copied too, having no case to match.
    if (missing || component == "." || component == "..") {
      out += component;
      continue;
    }
    std::string candidate = out + component;
    if (EntryExists(candidate)) {
      out = candidate;
      continue;
    }
    // The first component of a relative path is searched in the current folder. With dat/art on
    // disk, "Dat/Art/New.tga" grows to "dat", "dat/art" and then "dat/art/New.tga", the last name
    // kept for a file about to be created.
    std::string variant = FindCaseVariant(out.empty() ? "." : out, component);
    if (variant.empty()) {
      missing = true;
      out += component;
    } else {
      out += variant;
    }
  }
  return out;
}

// ---- Handles -------------------------------------------------------------

// A handle is (generation << 12) | slot. Closing a slot advances its
// generation, so a closed handle never matches again.
constexpr int kSlotBits = 12;
constexpr uint32_t kMaxSlots = 1u << kSlotBits;
// 19 bits of generation above 12 bits of slot make 31, so a handle is never negative and cannot
// equal PLATFORM_INVALID_FILE.
constexpr uint32_t kGenerationMask = 0x7FFFF;

struct Slot {
  int fd = -1;
  uint32_t generation = 1;
};

std::vector<Slot> sSlots;

// Takes ownership of the descriptor and closes it when all 4096 slots are in use. The lowest free
// slot is reused: the first file gets (1 << 12) | 0 = 4096, and once that is closed the next one
// in slot 0 gets 2 << 12 = 8192.
PlatformFile AddHandle(int fd) {
  uint32_t index = 0;
  while (index < sSlots.size() && sSlots[index].fd >= 0) ++index;
  if (index == sSlots.size()) {
    if (index >= kMaxSlots) {
      close(fd);
      RecordError(EMFILE);
      return PLATFORM_INVALID_FILE;
    }
    sSlots.push_back(Slot{});
  }
  sSlots[index].fd = fd;
  return static_cast<PlatformFile>((sSlots[index].generation << kSlotBits) | index);
}

// The descriptor of a live handle, -1 (and EBADF recorded) otherwise.
int DescriptorOf(PlatformFile file) {
  if (file >= 0) {
    uint32_t index = static_cast<uint32_t>(file) & (kMaxSlots - 1);
    uint32_t generation = static_cast<uint32_t>(file) >> kSlotBits;
    if (index < sSlots.size() && sSlots[index].fd >= 0 && sSlots[index].generation == generation) {
      return sSlots[index].fd;
    }
  }
  RecordError(EBADF);
  return -1;
}

PlatformFile OpenWithFlags(const char16_t* path, int flags) {
  std::string resolved = ResolvePath(path);
  if (resolved.empty()) {
    RecordError(ENOENT);
    return PLATFORM_INVALID_FILE;
  }
  int fd;
  do {
    fd = open(resolved.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    RecordError(errno);
    return PLATFORM_INVALID_FILE;
  }
  struct stat st;
  // A folder can be opened read-only without an error, so it has to be turned away here.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    RecordError(EISDIR);
    return PLATFORM_INVALID_FILE;
  }
  return AddHandle(fd);
}

}  // namespace

std::string PlatformResolvePath(const char16_t* path) { return ResolvePath(path); }

PlatformFile PlatformOpenForReading(const char16_t* path) { return OpenWithFlags(path, O_RDONLY); }

PlatformFile PlatformCreateAlways(const char16_t* path) {
  return OpenWithFlags(path, O_RDWR | O_CREAT | O_TRUNC);
}

PlatformFile PlatformOpenAlways(const char16_t* path) { return OpenWithFlags(path, O_RDWR | O_CREAT); }

// Loops because one read may return less than was asked. After an error the bytes already stored
// are still counted, even if that is 0, and the error shows only in PlatformLastFileError; -1
// means the arguments were refused.
int64_t PlatformReadFile(PlatformFile file, void* buffer, int64_t bytes) {
  int fd = DescriptorOf(file);
  if (fd < 0) return -1;
  if (bytes < 0 || (bytes > 0 && !buffer)) {
    RecordError(EINVAL);
    return -1;
  }
  char* out = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < bytes) {
    size_t chunk = static_cast<size_t>(std::min<int64_t>(bytes - done, 1 << 30));
    ssize_t got = read(fd, out + done, chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      RecordError(errno);
      break;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

int64_t PlatformWriteFile(PlatformFile file, const void* data, int64_t bytes) {
  int fd = DescriptorOf(file);
  if (fd < 0) return -1;
  if (bytes < 0 || (bytes > 0 && !data)) {
    RecordError(EINVAL);
    return -1;
  }
  const char* in = static_cast<const char*>(data);
  int64_t done = 0;
  while (done < bytes) {
    size_t chunk = static_cast<size_t>(std::min<int64_t>(bytes - done, 1 << 30));
    ssize_t put = write(fd, in + done, chunk);
    if (put < 0 && errno == EINTR) continue;
    // A write that takes nothing would otherwise repeat forever, so it ends the loop as EIO.
    if (put <= 0) {
      RecordError(put < 0 ? errno : EIO);
      break;
    }
    done += put;
  }
  return done;
}

int64_t PlatformFileSize(PlatformFile file) {
  int fd = DescriptorOf(file);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    RecordError(errno);
    return -1;
  }
  return static_cast<int64_t>(st.st_size);
}

void PlatformCloseFile(PlatformFile file) {
  int fd = DescriptorOf(file);
  if (fd < 0) return;
  Slot& slot = sSlots[static_cast<uint32_t>(file) & (kMaxSlots - 1)];
  // The slot is retired before the close, so the handle is dead whatever close returns.
  slot.fd = -1;
  slot.generation = slot.generation % kGenerationMask + 1;
  // On Linux the descriptor is released even when close reports EINTR, so there is nothing to
  // retry or record.
  if (close(fd) != 0 && errno != EINTR) RecordError(errno);
}

int32_t PlatformLastFileError() { return sLastError; }

std::u16string PlatformCurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) {
      buffer.resize(std::char_traits<char>::length(buffer.c_str()));
      return Utf8ToUtf16(buffer);
    }
    // ERANGE means the buffer was too small. It doubles from 256 bytes until a buffer above 1 MiB
    // has failed as well.
    if (errno != ERANGE || buffer.size() > (1u << 20)) {
      RecordError(errno);
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool PlatformFileExists(const char16_t* path) {
  std::string resolved = ResolvePath(path);
  struct stat st;
  if (resolved.empty() || stat(resolved.c_str(), &st) != 0) {
    RecordError(resolved.empty() ? ENOENT : errno);
    return false;
  }
  // stat follows links, so a link to a regular file counts. A folder gives false without recording
  // an error.
  return S_ISREG(st.st_mode);
}

bool PlatformFileModifiedTime(const char16_t* path, int64_t* secondsSinceEpoch) {
  std::string resolved = ResolvePath(path);
  struct stat st;
  if (secondsSinceEpoch == nullptr || resolved.empty() || stat(resolved.c_str(), &st) != 0) {
    RecordError(resolved.empty() ? ENOENT : errno);
    return false;
  }
  *secondsSinceEpoch = static_cast<int64_t>(st.st_mtime);
  return true;
}

bool PlatformLocalTime(int64_t secondsSinceEpoch, PlatformDateTime* out) {
  if (out == nullptr) return false;
  const time_t t = static_cast<time_t>(secondsSinceEpoch);
  struct tm local;
  if (localtime_r(&t, &local) == nullptr) return false;
  *out = PlatformDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
  return true;
}

bool PlatformCreateDirectory(const char16_t* path) {
  // An existing folder that differs only in case is found here, so asking for "Save" next to
  // "save" fails with EEXIST and makes no second folder.
  std::string resolved = ResolvePath(path);
  if (resolved.empty() || mkdir(resolved.c_str(), 0777) != 0) {
    RecordError(resolved.empty() ? ENOENT : errno);
    return false;
  }
  return true;
}

bool PlatformDeleteFile(const char16_t* path) {
  std::string resolved = ResolvePath(path);
  if (resolved.empty() || unlink(resolved.c_str()) != 0) {
    RecordError(resolved.empty() ? ENOENT : errno);
    return false;
  }
  return true;
}

bool PlatformListDirectory(const char16_t* path, std::vector<std::u16string>* names) {
  if (!names) return false;
  names->clear();
  std::string resolved = ResolvePath(path);
  DIR* dir = resolved.empty() ? nullptr : opendir(resolved.c_str());
  if (!dir) {
    RecordError(resolved.empty() ? ENOENT : errno);
    return false;
  }
  std::vector<std::string> found;
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") found.emplace_back(name);
  }
  closedir(dir);
  // Sorted before the conversion, because UTF-16 order differs: surrogate pairs would come before
  // U+E000 to U+FFFF.
  std::sort(found.begin(), found.end());
  for (const std::string& name : found) names->push_back(Utf8ToUtf16(name));
  return true;
}
