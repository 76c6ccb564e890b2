#pragma once
#include <cstdint>
#include <vector>

#include "engine/printf.h"
#include "platform/files.h"

// Data folders and the file helpers of the loaders and savers. File names are
// wide strings; either separator works and letter case need not match the
// files on disk (see platform/files.h).

constexpr uint32_t FOLDER_NAME_CHARACTERS = 512;

// The folder the game was started from (set by FindDataFolder or start-up).
extern char16_t gInstallFolder[FOLDER_NAME_CHARACTERS];

// The kinds of data folders of the built-in table.
enum FolderKind : uint32_t {
  FOLDER_DATA = 0,   // "dat"
  FOLDER_ART = 1,    // "dat\art"
  FOLDER_VIDEO = 2,  // "dat\video"
  FOLDER_SOUND = 3,  // "dat\sound"
  FOLDER_3D = 4,     // "dat\3d"
  FOLDER_SAVE = 5,   // "dat\save"
};

struct FolderEntry {
  char16_t name[FOLDER_NAME_CHARACTERS];  // relative to the install folder
  uint32_t kind;
};

struct FolderTable {
  uint32_t count;
  const FolderEntry* entries;
};

extern const FolderTable kBuiltInFolderTable;
// The folder table in use; null (or an empty table) means the built-in one.
extern const FolderTable* gFolderTable;

// The folder of the first entry of the table in use that has this kind, or
// that of entry 0 when none has it.
const char16_t* FolderOfKind(uint32_t kind);

// Builds a data path: the install folder, the folder of the kind (entry 0's
// folder for a kind the table lacks) and the name formatted with the printf
// engine, joined by backslashes. Both the name and the joined path are held
// to PATH_CHARACTERS characters with the terminator; a path that would not fit
// there, or not in capacity, leaves dest unchanged and gives false.
constexpr int32_t PATH_CHARACTERS = 512;
bool BuildPathV(char16_t* dest, int32_t capacity, uint32_t kind, const char16_t* format, FormatArgs args);
template <class... A>
bool BuildPath(char16_t* dest, int32_t capacity, uint32_t kind, const char16_t* format, const A&... args) {
  bool built = false;
  CallWithFormatArgs([&](FormatArgs list) { built = BuildPathV(dest, capacity, kind, format, list); }, args...);
  return built;
}

// Takes the current directory as the install folder when the marker file
// exists (and is not empty) in the folder of the table's first entry under
// it. False otherwise, and when the current directory does not fit
// gInstallFolder.
bool FindDataFolder(const char16_t* markerFile);

// ---- Files ----------------------------------------------------------------

using FileHandle = PlatformFile;
constexpr FileHandle INVALID_FILE_HANDLE = PLATFORM_INVALID_FILE;

// Attributes for WriteWholeFile. This system keeps no hidden flag, so a
// hidden file is written like any other.
constexpr uint32_t FILE_ATTR_DEFAULT = 0;
constexpr uint32_t FILE_ATTR_HIDDEN = 0x2;

// The system error number of the last file helper that failed, and the byte
// count of the last read or write, for diagnostics.
extern int32_t gLastFileError;
extern int64_t gLastFileBytes;

// The size of the file in bytes, -1 when it cannot be opened.
int64_t GetFileSizeByName(const char16_t* name);

// Reads the whole file. Null when it cannot be opened, is empty, its size
// differs from a non-zero expectedSize, or it cannot be read whole. Without a
// buffer one of the file's size is allocated, from the C runtime (std::malloc;
// release it with std::free) with useRuntimeHeap, else from the own heap
// (HeapRelease). A given buffer must hold the whole file: pass expectedSize
// to make sure it does.
void* ReadWholeFile(const char16_t* name, void* buffer, bool useRuntimeHeap, int64_t expectedSize);

// Reads the whole file into the vector, resized to the file's size. False
// when the file cannot be opened, is empty, is larger than limit bytes, the
// memory cannot be had or it cannot be read whole.
bool ReadFileBytes(const char16_t* name, int64_t limit, std::vector<uint8_t>* bytes);

// Reads the first `bytes` bytes of the file into the buffer. Returns the count
// read, short when the file is shorter; -1 when it cannot be opened.
int64_t ReadFileStart(const char16_t* name, void* buffer, int64_t bytes);

// Creates the file (or truncates it) and writes the bytes. Returns the count
// written, -1 when the file cannot be created or nothing can be written.
int64_t WriteWholeFile(const char16_t* name, const void* data, int64_t bytes, uint32_t attributes);

// Opens a file for writing from its start: created when missing, emptied when
// it exists. INVALID_FILE_HANDLE when it cannot be opened.
FileHandle OpenFileForWrite(const char16_t* name);
// Writes the bytes. 0 without data or with an invalid handle. A failed or
// short write closes the handle (later calls with it do nothing) and returns
// the bytes that were written; a full write returns the count.
int64_t WriteToFile(FileHandle handle, const void* data, int64_t bytes);
// Closes the handle; one closed already is ignored.
void CloseFile(FileHandle handle);

// True for a file name that stays inside the data folders: not empty, not
// absolute, no drive letter and no ".." component. Names that data files give
// (includes, file-name keywords) are checked with it before they are read.
bool IsDataRelativeName(const char16_t* name);
