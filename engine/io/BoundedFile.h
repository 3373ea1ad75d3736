// BoundedFile: reads a whole data file with a size cap. What is not a regular
// file (a folder, a FIFO, a device such as /dev/zero) is refused before it is
// opened, so nothing blocks or streams without end, and the size is checked
// before a byte is read.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class BoundedFile {
 public:
  // The whole file into out; false with a short reason in error ("the file is
  // larger than 64 MB", "a folder, not a file").
  static bool Read(const std::filesystem::path& file, uintmax_t maxBytes, std::string& out, std::string& error);
  // "64 MB", "512 KB": a cap as messages show it.
  static std::string Size(uintmax_t bytes);
};

}  // namespace engine
