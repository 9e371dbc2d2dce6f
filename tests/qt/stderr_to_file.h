// Standard error itself (descriptor 2) into a file while the object lives, for
// tests that read what a program run inside the test process wrote there.
//
//   {
//     StderrToFile capture("/tmp/x/stderr.txt");
//     std::cerr << "diz: DVI.Tex: ..." << std::endl;
//   }  // descriptor 2 is the test's own again; the file holds the line
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace diz::testing_support {

class StderrToFile {
 public:
  explicit StderrToFile(const std::string& file) : saved_(::dup(2)) {
    std::fflush(stderr);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ~StderrToFile() {
    std::cerr.flush();
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
  }
  StderrToFile(const StderrToFile&) = delete;
  StderrToFile& operator=(const StderrToFile&) = delete;

 private:
  int saved_;
};

}  // namespace diz::testing_support
