// What the command-line tests share: a stream whose text can be read back,
// and a fresh folder that is gone, with the working folder put back, after
// the test.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

namespace clitest {

class Captured {
 public:
  Captured() : file_(::open_memstream(&buffer_, &size_)) {
    if (!file_) throw std::runtime_error("open_memstream failed");
  }
  ~Captured() {
    std::fclose(file_);
    std::free(buffer_);
  }
  Captured(const Captured&) = delete;
  Captured& operator=(const Captured&) = delete;

  std::FILE* File() const { return file_; }
  std::string Text() const {
    std::fflush(file_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

class Scratch {
 public:
  Scratch() : start_(std::filesystem::current_path()), path_(std::filesystem::canonical(dir_.Path())) {}
  ~Scratch() {
    std::error_code ec;
    std::filesystem::current_path(start_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path start_;
  support::TempDir dir_{"wrenlet-cli"};
  std::filesystem::path path_;
};

}  // namespace clitest
