#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The file layer. Paths arrive as UTF-16 strings written the way the game's
// data was laid out: either separator ("\" or "/") and any letter case. The
// layer turns them into UTF-8 paths with "/" and resolves every component
// without regard to case when the exact name does not exist, so that
// "Dat\Art\Foo.TGA" finds dat/art/foo.tga. A file or folder that is created
// and has no case variant yet gets its final component as written. Empty
// components ("a\\b") are skipped.
//
// Files are addressed by handles. A handle stays unique for the life of the
// program: once closed, it is refused by every call (PlatformLastFileError
// reports EBADF) even when the system reuses the descriptor underneath.
// Main thread only.

using PlatformFile = int32_t;
constexpr PlatformFile PLATFORM_INVALID_FILE = -1;

// Opens an existing file for reading.
PlatformFile PlatformOpenForReading(const char16_t* path);
// Creates the file, or truncates it to zero bytes when it exists; opened for
// reading and writing.
PlatformFile PlatformCreateAlways(const char16_t* path);
// Opens the file for reading and writing, creating it empty when missing;
// an existing file keeps its contents.
PlatformFile PlatformOpenAlways(const char16_t* path);

// Reads up to `bytes` bytes from the current position. Returns the count
// read, which is short at the end of the file or after an error; -1 for an
// invalid handle or a negative count.
int64_t PlatformReadFile(PlatformFile file, void* buffer, int64_t bytes);
// Writes `bytes` bytes at the current position. Returns the count written,
// which is short only after an error; -1 for an invalid handle or a negative
// count.
int64_t PlatformWriteFile(PlatformFile file, const void* data, int64_t bytes);
// The size of an open file in bytes, -1 when it cannot be read.
int64_t PlatformFileSize(PlatformFile file);
// Closes the file; an invalid or already closed handle is ignored.
void PlatformCloseFile(PlatformFile file);

// The system error number (errno) of the last call of this layer that
// failed; 0 before any failure.
int32_t PlatformLastFileError();

// The current directory (UTF-16, "/" separators), empty when it cannot be
// read.
std::u16string PlatformCurrentDirectory();
// True when the path names an existing regular file.
bool PlatformFileExists(const char16_t* path);
// The time of the file's last change in seconds since 1970-01-01 UTC;
// false when it cannot be read.
bool PlatformFileModifiedTime(const char16_t* path, int64_t* secondsSinceEpoch);
// Such a time in the local time zone.
struct PlatformDateTime {
  int32_t year, month, day, hour, minute;  // month 1-12, day 1-31
};
bool PlatformLocalTime(int64_t secondsSinceEpoch, PlatformDateTime* out);
// Creates one folder (its parent must exist); false when it exists already
// or cannot be made.
bool PlatformCreateDirectory(const char16_t* path);
// Deletes one file.
bool PlatformDeleteFile(const char16_t* path);
// The names of the entries of a folder (files and folders, without "." and
// ".."), sorted by their bytes. False when the folder cannot be read.
bool PlatformListDirectory(const char16_t* path, std::vector<std::u16string>* names);

// The system path (UTF-8, "/" separators) that the calls above open for a
// path of the game, found the same way: for the layers that take UTF-8 paths
// (sound, music, video). A path with no match from some component on keeps
// the rest as written. Empty for null or an empty path.
std::string PlatformResolvePath(const char16_t* path);
