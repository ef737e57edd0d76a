#pragma once
// What the benchmarks measure a job against: the time of one run, and the least a read of a
// whole file must do (open it, read it into a buffer that is reused on every run, close it).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

namespace startscreen::bench {

// Nanoseconds that `job` takes.
template <class F>
double Ns(F&& job) {
  const auto begin = std::chrono::steady_clock::now();
  job();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
}

class ReadFloor final {
 public:
  explicit ReadFloor(const std::string& path) : path_(path), buffer_(std::filesystem::file_size(path) + 1, '\0') {}
  // The bytes read; data() holds them.
  std::size_t Run() {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t size = 0;
    for (ssize_t n; size < buffer_.size() && (n = ::read(fd, buffer_.data() + size, buffer_.size() - size)) > 0;)
      size += static_cast<std::size_t>(n);
    ::close(fd);
    return size;
  }
  const char* data() const { return buffer_.data(); }

 private:
  std::string path_;
  std::string buffer_;
};

}  // namespace startscreen::bench
