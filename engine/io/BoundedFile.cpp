/*
 * Loads a file whole into a string after a chain of checks, each of which ends the read with its
 * own reason in error.
 */
#include "engine/io/BoundedFile.h"

#include <fstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

// Uses a larger unit only when it divides evenly, so nothing is rounded: 2048 gives "2 KB", but
// 1536 stays "1536 bytes".
std::string BoundedFile::Size(uintmax_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

bool BoundedFile::Read(const fs::path& file, uintmax_t maxBytes, std::string& out, std::string& error) {
  std::error_code ec;
  fs::file_status status = fs::status(file, ec);
  if (ec || !fs::exists(status)) {
    error = "cannot read the file";
    return false;
  }
  if (fs::is_directory(status)) {
    error = "a folder, not a file";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = "not a regular file";
    return false;
  }
  uintmax_t size = fs::file_size(file, ec);
  if (ec) {
    error = "cannot read the file";
    return false;
  }
  if (size > maxBytes) {
    error = "the file is larger than " + Size(maxBytes);
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the file";
    return false;
  }
  // One byte more than allowed tells a file that grew since it was measured.
  out.assign(static_cast<size_t>(size) + 1, '\0');
  in.read(out.data(), static_cast<std::streamsize>(out.size()));
  // Cuts the buffer to what arrived. Asking for one byte extra normally runs into the end of the
  // file, which sets the eof and fail bits, so only bad() is tested below.
  out.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) {
    error = "cannot read the file";
    return false;
  }
  // With a cap and measured size of 10, 11 bytes are requested; getting all 11 means the file
  // grew.
  if (out.size() > maxBytes) {
    error = "the file is larger than " + Size(maxBytes);
    return false;
  }
  return true;
}

}  // namespace engine
