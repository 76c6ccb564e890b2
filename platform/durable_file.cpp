#include "platform/durable_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"

namespace {

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// A writer holds an exclusive lock on its temporary file until it is renamed
// or removed; the lock goes with the writer's process. A temporary file of
// the target that nobody holds locked was left by a writer that was stopped
// between creating and renaming it, and is removed.
void RemoveStaleTemporaryFiles(const std::string& folder, const std::string& name) {
  const std::string prefix = "." + name + ".";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string file = entry->d_name;
    if (file.size() != prefix.size() + 6 || file.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string path = folder + "/" + file;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      unlink(path.c_str());
    }
    close(fd);
  }
  closedir(dir);
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool PlatformReplaceFile(const char16_t* path, const PlatformBytes* pieces, size_t count) {
  const std::string target = PlatformResolvePath(path);
  if (target.empty() || target.back() == '/') return false;
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "." + name + ".XXXXXX";

  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  flock(fd, LOCK_EX);
  bool ok = true;
  for (size_t i = 0; ok && i < count; ++i) {
    if (pieces[i].size > 0 && !WriteAll(fd, static_cast<const uint8_t*>(pieces[i].data), pieces[i].size)) ok = false;
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (ok) fchmod(fd, 0644);
  // Renamed while still locked, so that no cleaner takes it for stale; the
  // data are on the disk already.
  if (ok && rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (close(fd) != 0 && !ok) ok = false;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  RemoveStaleTemporaryFiles(folder, name);
  SyncFolder(folder);
  return true;
}
