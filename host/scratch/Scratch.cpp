#include "host/scratch/Scratch.h"
#include "hosting/Utf8Path.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include "host/scratch/ScratchOwners.h"

namespace startscreen::host {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& prefix) {
  const fs::path base = fs::temp_directory_path();
  RemoveOrphanedScratchFolders(Utf8Of(base));
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / PathOf(ScratchFolderName(prefix, std::to_string(random()) + std::to_string(random())));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      // Nobody else has anything to look for in a start's copies.
      fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, ec);
      path_ = Utf8Of(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch folder in " + Utf8Of(base));
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  fs::remove_all(PathOf(path_), ec);
}

bool IsInside(const std::string& path, const std::string& folder) {
  // Windows separates with "\\" too.
  const auto separator = [](char c) { return c == '/' || c == fs::path::preferred_separator; };
  if (path.compare(0, folder.size(), folder) != 0) return false;
  return path.size() == folder.size() || separator(path[folder.size()]) || (!folder.empty() && separator(folder.back()));
}

namespace {

// A new empty FIFO at `path`, standing for a file that is no regular file.
void MakeStandInForSpecialFile(const std::string& path) {
#ifdef _WIN32
  throw std::runtime_error("cannot copy " + path + ": no regular file");
#else
  if (::mkfifo(path.c_str(), 0600) != 0)
    throw fs::filesystem_error("cannot make a FIFO", PathOf(path), std::error_code(errno, std::generic_category()));
#endif
}

// What tells a folder from every other: its device and inode where the system has them, its
// real path elsewhere.
std::string IdentityOf(const fs::path& folder) {
#ifndef _WIN32
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
#endif
  std::error_code ec;
  const fs::path real = CanonicalPath(folder, ec);
  if (ec) throw fs::filesystem_error("cannot follow the link", folder, ec);
  return Utf8Of(real);
}

// The real path of `path` for a message, as it is given when it has none.
std::string RealPathOf(const fs::path& path) {
  std::error_code ec;
  const fs::path real = CanonicalPath(path, ec);
  return Utf8Of(ec ? path : real);
}

#ifndef _WIN32
[[noreturn]] void Fail(const char* what, const fs::path& path, int error) {
  throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}
#endif

// Copies the regular file `source` (links followed) to the new file `target`, which gets the
// source's rights and its owner's read and write rights besides.
void CopyRegularFile(const fs::path& source, const fs::path& target) {
#ifdef _WIN32
  fs::copy_file(source, target);
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
#else
  // Never waits on a file that became a FIFO meanwhile.
  const int from = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (from < 0) Fail("cannot open the file to copy", source, errno);
  struct stat st {};
  int to = -1;
  if (::fstat(from, &st) == 0) {
    if (S_ISREG(st.st_mode)) to = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    else errno = EINVAL;
  }
  const int openError = errno;
  if (to < 0) {
    ::close(from);
    Fail("cannot make the copy", target, openError);
  }
  // The kernel copies the bytes (or shares them, where the file system can) without taking
  // them through this process; a file system that cannot, or that answers with nothing at the
  // start (some give no bytes to it, whatever their files hold), is read and written instead.
  bool ok = ::fchmod(to, (st.st_mode & 07777) | S_IRUSR | S_IWUSR) == 0;
  int error = errno;
  bool byKernel = true;
  off_t copied = 0;
  char buffer[65536];
  while (ok) {
    ssize_t n = -1;
    if (byKernel) {
      n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
      const bool refused = n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP);
      if (refused || (n == 0 && copied == 0)) {
        byKernel = false;
        continue;
      }
    } else {
      n = ::read(from, buffer, sizeof buffer);
      for (ssize_t done = 0; n > 0 && done < n;) {
        const ssize_t put = ::write(to, buffer + done, static_cast<size_t>(n - done));
        if (put >= 0) done += put;
        else if (errno != EINTR) n = -1;
      }
    }
    if (n == 0) break;
    if (n > 0) copied += n;
    else if (errno != EINTR) {
      ok = false;
      error = errno;
    }
  }
  ::close(from);
  if (::close(to) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) Fail("cannot copy the file", target, error);
#endif
}

// Copies `source` to `target` as CopyWritable does; `within` holds the identities of the
// folders being copied around it, so that a link back into one of them is told, not followed
// for ever.
void CopyFollowing(const fs::path& source, const fs::path& target, std::vector<std::string>& within,
                   std::map<std::string, std::string>* standIns) {
  std::error_code ec;
  const fs::file_status status = fs::status(source, ec);
  if (ec || !fs::exists(status)) {
    const std::string why = ec ? ec.message() : "it leads nowhere";
    throw std::runtime_error("the link " + Utf8Of(source) + " cannot be followed: " + why);
  }
  if (fs::is_directory(status)) {
    const std::string real = IdentityOf(source);
    if (std::find(within.begin(), within.end(), real) != within.end())
      throw std::runtime_error("the link " + Utf8Of(source) + " leads back into " + RealPathOf(source) +
                               ", which holds it");
    within.push_back(real);
    fs::create_directory(target);
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& entry : fs::directory_iterator(source))
      CopyFollowing(entry.path(), target / entry.path().filename(), within, standIns);
    within.pop_back();
  } else if (fs::is_regular_file(status)) {
    CopyRegularFile(source, target);
  } else {
    MakeStandInForSpecialFile(Utf8Of(target));
    if (standIns) {
      const char* what = fs::is_fifo(status) ? "a FIFO" : fs::is_socket(status) ? "a socket" : "a device";
      (*standIns)[Utf8Of(target)] = what;
    }
  }
}

}  // namespace

void CopyWritable(const std::string& from, const std::string& to, std::map<std::string, std::string>* standIns) {
  std::vector<std::string> within;
  CopyFollowing(PathOf(from), PathOf(to), within, standIns);
}

ScratchCopies::ScratchCopies(const std::string& scratch, const std::vector<std::string>& originals) {
  // A folder that holds the scratch folder would be copied into itself, deeper and deeper.
  std::error_code canonicalEc;
  const std::string real = Utf8Of(WeaklyCanonicalPath(PathOf(scratch), canonicalEc));
  for (const std::string& folder : originals)
    if (IsInside(real, Utf8Of(WeaklyCanonicalPath(PathOf(folder), canonicalEc))))
      throw std::runtime_error("the folder " + folder + " holds the scratch folder " + scratch);
  std::vector<std::string> folders = originals;
  std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  std::vector<std::pair<std::string, std::string>> copies;  // original to scratch
  int n = 0;
  for (const std::string& folder : folders) {
    if (originals_.count(folder)) continue;
    const auto outer = std::find_if(copies.begin(), copies.end(),
                                    [&](const auto& c) { return IsInside(folder, c.first); });
    if (outer != copies.end()) {
      originals_[folder] = outer->second + folder.substr(outer->first.size());
      continue;
    }
    const std::string target = Utf8Of(PathOf(scratch) / PathOf(std::to_string(++n) + "-" + Utf8Of(PathOf(folder).filename())));
    std::error_code ec;
    if (fs::is_directory(PathOf(folder), ec)) {
      CopyWritable(folder, target, &standIns_);
      roots_[target] = folder;
    }
    copies.emplace_back(folder, target);
    originals_[folder] = target;
  }
}

std::string ScratchCopies::Map(const std::string& original) const {
  const std::pair<const std::string, std::string>* best = nullptr;
  for (const auto& entry : originals_)
    if (IsInside(original, entry.first) && (!best || entry.first.size() > best->first.size())) best = &entry;
  if (!best) return original;
  return best->second + original.substr(best->first.size());
}

}  // namespace startscreen::host
