#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <OrvaneKit/platform/Export.h>

namespace orvane {

/// Owns the descriptor of an open file. Every failure throws `std::system_error`, whose code is the `errno` value.
/// One thread at a time may use a handle.
class ORVANE_EXPORT FileHandle {
 public:
  enum class Mode {
    read,     ///< The file must exist.
    write,    ///< From the start, over what is there. The file must exist.
    append,   ///< The file is made when it is missing.
    replace,  ///< The file is made when it is missing, and else emptied.
    create,   ///< Nothing may exist at the path.
  };

  /// A closed handle.
  FileHandle() = default;

  /// Takes over `descriptor`.
  explicit FileHandle(int descriptor) : _descriptor(descriptor) {}

  /// A file that is made gets `permissions`, less the process's umask. No child process inherits the descriptor.
  static FileHandle open(const std::string& path, Mode mode, unsigned permissions = 0666);

  FileHandle(FileHandle&& other) noexcept : _descriptor(std::exchange(other._descriptor, -1)) {}
  FileHandle& operator=(FileHandle&& other) noexcept;

  /// Closes the file and cannot tell of a failure: after writing, call `close` first.
  ~FileHandle();

  bool isOpen() const { return _descriptor >= 0; }
  int descriptor() const { return _descriptor; }

  /// Fills `buffer` from `position` on and answers the number of bytes, which falls short only at the end of the
  /// file. The offset stays where it is.
  std::size_t readAt(std::uint64_t position, std::span<char> buffer) const;

  /// Writes all of `bytes` at the offset, and moves the offset behind them.
  void write(std::string_view bytes);

  std::uint64_t size() const;
  std::uint64_t offset() const;

  /// Gives the file that size, and moves the offset to its new end.
  void truncate(std::uint64_t size);

  /// Returns once what was written has reached the disk.
  void sync();

  /// The handle is closed afterwards, even when this throws. Closing it again does nothing.
  void close();

 private:
  int _descriptor = -1;
};

}  // namespace orvane
