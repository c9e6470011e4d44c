#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

namespace tarvix {

namespace {

constexpr std::string_view kNotRegular = "not a regular file";
constexpr std::string_view kWriteProtected = "the file is write-protected";
constexpr int kMaxLinkDepth = 40;

std::string errorText(int error) { return std::strerror(error); }

std::string notRegularText(mode_t mode) { return S_ISDIR(mode) ? errorText(EISDIR) : std::string(kNotRegular); }

// Checked by its bits, not only by what open() or access() allow: the operator's write protection holds for root too.
bool writeProtected(mode_t mode) { return (mode & 0222) == 0; }

// The error number of writing all of `bytes` at `offset`, 0 on success.
int writeAll(int fd, std::string_view bytes, off_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

bool allowed(const SaveStepGate& proceed) { return !proceed || proceed(); }

// Where a chain of symbolic links ends; the path itself when it is no link.
std::filesystem::path linkTarget(std::filesystem::path path) {
  std::error_code ec;
  for (int depth = 0; depth < kMaxLinkDepth && std::filesystem::is_symlink(path, ec); ++depth) {
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    if (ec) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// The rename is durable only once the folder's entry is on disk.
void syncFolder(const std::filesystem::path& path) {
  const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A new temporary file, never anything already standing under its name: through a link planted there (in a folder
// others may write) the settings would go to the link's target. A file left by a save that was killed is removed
// first. -1 with errno on failure.
int createExclusively(const std::filesystem::path& temp) {
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(temp.c_str(), flags, 0666);
  if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) fd = ::open(temp.c_str(), flags, 0666);
  return fd;
}

// The error number of writing through a temporary file and a rename, 0 on success. `mode`, `owner` and `group` of
// the old file are given to the new one when `keepMode` is set.
int replaceByRename(const std::filesystem::path& path, const std::string& content, bool keepMode, mode_t mode,
                    uid_t owner, gid_t group, const SaveStepGate& proceed) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  if (!allowed(proceed)) return ECANCELED;
  const int fd = createExclusively(temp);
  if (fd < 0) return errno;
  int error = keepMode && ::fchmod(fd, mode) != 0 ? errno : 0;
  // The file stays its owner's where the user may give it back (root saving an operator's file).
  if (error == 0 && keepMode) static_cast<void>(::fchown(fd, owner, group));
  if (error == 0 && !allowed(proceed)) error = ECANCELED;
  if (error == 0) error = writeAll(fd, content, 0);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && !allowed(proceed)) error = ECANCELED;
  if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error == ECANCELED) return error;  // stopped as by a kill, which tidies nothing up
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  syncFolder(path);
  return 0;
}

// A descriptor of the regular file at `path` opened with `flags`, and its status; -1 when there is none, with
// `failure` saying why unless nothing of that name exists. A write-protected file is not opened for writing. Opening
// a named pipe this way never waits for its other end.
int openRegular(const std::filesystem::path& path, int flags, struct stat& info, std::string& failure) {
  failure.clear();
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) failure = errorText(errno);
    return -1;
  }
  if (::fstat(fd, &info) != 0) {
    failure = errorText(errno);
  } else if (!S_ISREG(info.st_mode)) {
    failure = notRegularText(info.st_mode);
  } else if ((flags & O_ACCMODE) != O_RDONLY && writeProtected(info.st_mode)) {
    failure = kWriteProtected;
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

// The file's own blocks hold the new text: the old text is never cut before the new one is in. A longer text first
// takes its room with blanks after the old one, so that the one write of the new text cannot run out of room
// halfway; a shorter one is written padded with blanks to the old length and trimmed after. The item reader skips
// those blanks, so the file reads as the old text or the new one at every moment.
int rewriteInPlace(const std::filesystem::path& path, const std::string& content, const SaveStepGate& proceed) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat info {};
  int error = ::fstat(fd, &info) != 0 ? errno : 0;
  const off_t oldSize = info.st_size;
  const auto newSize = static_cast<off_t>(content.size());
  auto step = [&](auto&& change) {
    if (error != 0) return;
    if (!allowed(proceed)) error = ECANCELED;
    else if ((error = change()) == 0 && ::fsync(fd) != 0) error = errno;
  };
  if (newSize > oldSize)
    step([&] { return writeAll(fd, std::string(static_cast<std::size_t>(newSize - oldSize), ' '), oldSize); });
  step([&] {
    std::string padded = content;
    if (oldSize > newSize) padded.append(static_cast<std::size_t>(oldSize - newSize), ' ');
    return writeAll(fd, padded, 0);
  });
  if (oldSize > newSize) step([&] { return ::ftruncate(fd, newSize) == 0 ? 0 : errno; });
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::string& failure,
                                           std::size_t limit) {
  struct stat info {};
  const int fd = openRegular(path, O_RDONLY, info, failure);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buffer[65536];
  while (content.size() < limit) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - content.size()));
    if (n > 0) {
      content.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      failure = errorText(errno);
      break;
    }
  }
  ::close(fd);
  if (!failure.empty()) return std::nullopt;
  return content;
}

std::optional<std::uintmax_t> UpdatableFileSize(const std::filesystem::path& path, std::string& failure) {
  struct stat info {};
  const int fd = openRegular(path, O_RDWR, info, failure);
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return static_cast<std::uintmax_t>(info.st_size);
}

std::string WriteIntoRegularFile(const std::filesystem::path& path, std::uintmax_t offset, std::string_view bytes,
                                 char fill) {
  std::string failure;
  struct stat info {};
  const int fd = openRegular(path, O_RDWR, info, failure);
  if (fd < 0) return failure.empty() ? errorText(ENOENT) : failure;
  const auto end = static_cast<std::uintmax_t>(info.st_size);
  std::string run = end < offset ? std::string(offset - end, fill) : std::string();
  run += bytes;
  int error = writeAll(fd, run, static_cast<off_t>(std::min(end, offset)));
  if (::close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? std::string() : errorText(error);
}

std::string WriteRegularFile(const std::filesystem::path& path, const std::string& content,
                             const SaveStepGate& proceed) {
  const std::filesystem::path target = linkTarget(path);
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists) {
    if (!S_ISREG(info.st_mode)) return notRegularText(info.st_mode);
    // Only a file of the new text's length can hold it: a huge old file is never read to find out.
    std::string unused;
    if (static_cast<std::uintmax_t>(info.st_size) == content.size() &&
        ReadRegularFile(target, unused, content.size() + 1) == content)
      return {};
    // A file this user may not write is not replaced through the folder either.
    if (writeProtected(info.st_mode)) return std::string(kWriteProtected);
    if (::access(target.c_str(), W_OK) != 0) return errorText(errno);
  }
  const int error =
      replaceByRename(target, content, exists, info.st_mode & 07777, info.st_uid, info.st_gid, proceed);
  if (error == 0) return {};
  if (exists && (error == EACCES || error == EPERM || error == EROFS)) {
    const int inPlace = rewriteInPlace(target, content, proceed);
    return inPlace == 0 ? std::string() : errorText(inPlace);
  }
  return errorText(error);
}

}  // namespace tarvix
