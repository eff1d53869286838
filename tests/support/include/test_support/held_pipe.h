// A named pipe for tests of code that must refuse one: this side holds its other end open for
// reading and writing, so that an open that would wait for a peer goes through at once and a
// fault shows as a wrong result instead of a hanging test.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace test_support {

class HeldPipe {
 public:
  explicit HeldPipe(std::filesystem::path path) : path_(std::move(path)) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0) << path_;
    peer_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK);
    EXPECT_GE(peer_, 0) << path_;
  }
  ~HeldPipe() {
    if (peer_ >= 0) ::close(peer_);
  }
  HeldPipe(const HeldPipe&) = delete;
  HeldPipe& operator=(const HeldPipe&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Whether the pipe still stands at its path (it was neither replaced nor removed).
  bool still_there() const {
    struct stat st;
    return ::lstat(path_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
  }

 private:
  std::filesystem::path path_;
  int peer_ = -1;
};

}  // namespace test_support
