/*
 * Builds paths under the install folder and reads or writes files through the platform layer. A
 * path joins gInstallFolder, a folder looked up by kind in the active table and a formatted name,
 * so gInstallFolder must be filled first. The file helpers take a finished name and share two
 * diagnostics, an error number and a byte count. A success does not clear the error number, so it
 * tells something only after a platform call has failed.
 */
#include "engine/files.h"

#include "engine/wide.h"

#include <cstdlib>
#include <new>
#include <string>

#include "engine/heap.h"

char16_t gInstallFolder[FOLDER_NAME_CHARACTERS] = {};

namespace {

const FolderEntry kBuiltInFolders[] = {
    {u"dat", FOLDER_DATA},          {u"dat\\art", FOLDER_ART},   {u"dat\\video", FOLDER_VIDEO},
    {u"dat\\sound", FOLDER_SOUND},  {u"dat\\3d", FOLDER_3D},     {u"dat\\save", FOLDER_SAVE},
};

const FolderTable& ActiveFolderTable() {
  // A table without entries is passed over because FolderOfKind and FindDataFolder read entry 0
  // without a check of their own.
  if (gFolderTable && gFolderTable->count > 0 && gFolderTable->entries) return *gFolderTable;
  return kBuiltInFolderTable;
}

// Callers that have an open file call this before closing it, so the close cannot put another
// error number in place of the one wanted.
void RecordFailure() { gLastFileError = PlatformLastFileError(); }

}  // namespace

const FolderTable kBuiltInFolderTable = {sizeof kBuiltInFolders / sizeof kBuiltInFolders[0], kBuiltInFolders};
const FolderTable* gFolderTable = nullptr;

int32_t gLastFileError = 0;
int64_t gLastFileBytes = 0;

const char16_t* FolderOfKind(uint32_t kind) {
  const FolderTable& table = ActiveFolderTable();
  for (uint32_t i = 0; i < table.count; ++i) {
    if (table.entries[i].kind == kind) return table.entries[i].name;
  }
  return table.entries[0].name;
}

bool BuildPathV(char16_t* dest, int32_t capacity, uint32_t kind, const char16_t* format, FormatArgs args) {
  if (!dest || capacity < 1 || !format) return false;
  // Formatted into a larger buffer first, so that a name too long for the
  // path buffer is refused instead of being cut into another file's name.
  char16_t name[FORMAT_BUFFER_SIZE];
  FormatWide(FORMAT_BUFFER_SIZE, name, format, args);
  if (WideLength(name) >= PATH_CHARACTERS) return false;
  char16_t path[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, path, u"%s\\%s\\%s", gInstallFolder, FolderOfKind(kind), name);
  int32_t length = WideLength(path);
  // The length leaves out the terminator, hence >=. With a capacity of 260, a path of 259
  // characters fits and one of 260 is refused before dest is touched.
  if (length >= PATH_CHARACTERS || length >= capacity) return false;
  WideCopyN(dest, capacity, path);
  return true;
}

bool FindDataFolder(const char16_t* markerFile) {
  if (!markerFile) return false;
  std::u16string current = PlatformCurrentDirectory();
  // Leaves room for the terminator written below: 511 characters fit, 512 do not.
  if (current.empty() || current.size() >= FOLDER_NAME_CHARACTERS) return false;
  std::u16string marker = current + u"\\" + ActiveFolderTable().entries[0].name + u"\\" + markerFile;
  // An empty marker gives 0 and one that cannot be opened gives -1. Both end here, with
  // gInstallFolder still holding its former value.
  if (GetFileSizeByName(marker.c_str()) <= 0) return false;
  current.copy(gInstallFolder, current.size());
  gInstallFolder[current.size()] = u'\0';
  return true;
}

int64_t GetFileSizeByName(const char16_t* name) {
  if (!name) return -1;
  PlatformFile file = PlatformOpenForReading(name);
  if (file == PLATFORM_INVALID_FILE) {
    RecordFailure();
    return -1;
  }
  int64_t size = PlatformFileSize(file);
  if (size < 0) RecordFailure();
  PlatformCloseFile(file);
  return size;
}

void* ReadWholeFile(const char16_t* name, void* buffer, bool useRuntimeHeap, int64_t expectedSize) {
  if (!name) return nullptr;
  PlatformFile file = PlatformOpenForReading(name);
  if (file == PLATFORM_INVALID_FILE) {
    RecordFailure();
    return nullptr;
  }
  int64_t size = PlatformFileSize(file);
  // An expectedSize of 0 turns the comparison off, so the size of a caller's buffer is then not
  // checked at all. An empty file or a wrong size is no system error, so only a negative size is
  // recorded.
  if (size <= 0 || (expectedSize != 0 && size != expectedSize)) {
    if (size < 0) RecordFailure();
    PlatformCloseFile(file);
    return nullptr;
  }

  void* allocated = nullptr;
  if (!buffer) {
    // Where size_t has 32 bits, a file of 4 GiB or more would be cut by the cast below, and the
    // read would run past the smaller block.
    if (static_cast<uint64_t>(size) > SIZE_MAX) {
      PlatformCloseFile(file);
      return nullptr;
    }
    allocated = useRuntimeHeap ? std::malloc(static_cast<size_t>(size)) : HeapAllocate(static_cast<size_t>(size));
    if (!allocated) {
      PlatformCloseFile(file);
      return nullptr;
    }
    buffer = allocated;
  }

  int64_t got = PlatformReadFile(file, buffer, size);
  gLastFileBytes = got;
  if (got != size) RecordFailure();
  PlatformCloseFile(file);
  if (got == size) return buffer;
  // Only a block allocated here is released, and to the heap it came from. A caller's buffer stays
  // with the caller and may hold part of the file.
  if (allocated) {
    if (useRuntimeHeap) {
      std::free(allocated);
    } else {
      HeapRelease(allocated);
    }
  }
  return nullptr;
}

bool ReadFileBytes(const char16_t* name, int64_t limit, std::vector<uint8_t>* bytes) {
  if (!name || !bytes) return false;
  const int64_t size = GetFileSizeByName(name);
  if (size <= 0 || size > limit || static_cast<uint64_t>(size) > SIZE_MAX) return false;
  try {
    bytes->resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The file is opened a second time here. Passing the size as expectedSize makes the call fail if
  // the length changed in between, so the read cannot run past the vector. After a failed read the
  // vector keeps its new size.
  return ReadWholeFile(name, bytes->data(), false, size) != nullptr;
}

int64_t ReadFileStart(const char16_t* name, void* buffer, int64_t bytes) {
  if (!name || !buffer || bytes < 0) return -1;
  PlatformFile file = PlatformOpenForReading(name);
  if (file == PLATFORM_INVALID_FILE) {
    RecordFailure();
    return -1;
  }
  // Unlike in ReadWholeFile, a count below the request is a normal result and records no error.
  const int64_t got = PlatformReadFile(file, buffer, bytes);
  gLastFileBytes = got;
  if (got < 0) RecordFailure();
  PlatformCloseFile(file);
  return got;
}

int64_t WriteWholeFile(const char16_t* name, const void* data, int64_t bytes, uint32_t /*attributes*/) {
  if (!name || bytes < 0 || (bytes > 0 && !data)) return -1;
  PlatformFile file = PlatformCreateAlways(name);
  if (file == PLATFORM_INVALID_FILE) {
    RecordFailure();
    return -1;
  }
  int64_t written = PlatformWriteFile(file, data, bytes);
  gLastFileBytes = written;
  if (written != bytes) RecordFailure();
  PlatformCloseFile(file);
  // Of 100 bytes, none written gives -1 but 40 written gives 40, so a caller must compare the
  // result with its request to notice a cut file. A request of 0 bytes that writes 0 returns 0.
  return written <= 0 && bytes > 0 ? -1 : written;
}

FileHandle OpenFileForWrite(const char16_t* name) {
  if (!name) return INVALID_FILE_HANDLE;
  FileHandle file = PlatformCreateAlways(name);
  if (file == INVALID_FILE_HANDLE) RecordFailure();
  return file;
}

int64_t WriteToFile(FileHandle handle, const void* data, int64_t bytes) {
  if (!data || handle == INVALID_FILE_HANDLE || bytes <= 0) return 0;
  int64_t written = PlatformWriteFile(handle, data, bytes);
  if (written < 0) {  // not an open handle
    RecordFailure();
    return 0;
  }
  gLastFileBytes = written;
  if (written != bytes) {
    RecordFailure();
    PlatformCloseFile(handle);
  }
  return written;
}

void CloseFile(FileHandle handle) { PlatformCloseFile(handle); }

bool IsDataRelativeName(const char16_t* name) {
  if (!name || !name[0]) return false;
  if (name[0] == u'\\' || name[0] == u'/') return false;
  for (const char16_t* p = name; *p; ++p) {
    if (*p == u':') return false;
  }
  const char16_t* part = name;
  for (const char16_t* p = name;; ++p) {
    // The terminator counts as a separator, so the last component is tested too. Components are
    // compared whole: "a\..\b" is refused, while "a..b" and "..a" pass.
    if (*p == 0 || *p == u'\\' || *p == u'/') {
      if (p - part == 2 && part[0] == u'.' && part[1] == u'.') return false;
      if (*p == 0) break;
      part = p + 1;
    }
  }
  return true;
}
