// Archives: objects as compact bytes that carry their own length and checksum. Use each object on one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <OrvaneKit/platform/Exception.h>
#include <OrvaneKit/platform/Value.h>

namespace orvane {

/// An archive is cut short or damaged, or does not hold what its reader expects.
class ORVANE_EXPORT InvalidArchiveException : public Exception {
 public:
  explicit InvalidArchiveException(const std::string& reason) : Exception("InvalidArchiveException", reason) {}
};

/// One object of a keyed archive: what its `encodeWithCoder` fills in and its constructor reads.
struct KeyedCoder {
  std::string className;
  std::uint32_t version = 0;

  /// Values of any kind but objects. One object refers to another by that one's index in the archive.
  Dictionary fields;
};

/// Writes a keyed archive, one object after the other.
///
///     KeyedCoder coder;
///     error.encodeWithCoder(coder);
///     KeyedArchiver archiver;
///     archiver.add(coder);
///     const OrvaneKitTQError copy(*KeyedUnarchiver(archiver.data()).next());
class ORVANE_EXPORT KeyedArchiver {
 public:
  KeyedArchiver();
  ~KeyedArchiver();

  /// Answers the object's index, counted from 0. Throws `InvalidArgumentException`, and adds nothing, when a field
  /// holds a shared object or is nested more than 256 deep.
  std::size_t add(const KeyedCoder& object);

  /// The archive of all that was added so far.
  Data data() const;

 private:
  class Writer;
  std::unique_ptr<Writer> _writer;
};

/// Reads a keyed archive's objects in their order. The bytes need not be trusted.
class ORVANE_EXPORT KeyedUnarchiver {
 public:
  /// Throws `InvalidArchiveException` when `archive` is no archive, or is cut short or damaged.
  explicit KeyedUnarchiver(Data archive);
  ~KeyedUnarchiver();

  /// None after the last object. Throws `InvalidArchiveException` for a malformed one.
  std::optional<KeyedCoder> next();

 private:
  class Reader;
  std::unique_ptr<Reader> _reader;
};

/// Writes an archive whose values have no keys and are read back in the order in which they were written.
class ORVANE_EXPORT SequentialArchiver {
 public:
  /// `types` has a character for each value: "i" for an integer, "@" for any value. Throws `InvalidArgumentException`
  /// when the values do not match it or cannot be archived.
  void encodeValues(std::string_view types, Array values);

  Data data() const { return _archiver.data(); }

 private:
  KeyedArchiver _archiver;
};

/// Reads what a `SequentialArchiver` wrote.
class ORVANE_EXPORT SequentialUnarchiver {
 public:
  /// Throws `InvalidArchiveException` when `archive` is no archive, or is cut short or damaged.
  explicit SequentialUnarchiver(Data archive) : _unarchiver(std::move(archive)) {}

  /// The next values. Throws `InvalidArchiveException` unless they were written with the same `types`.
  Array decodeValues(std::string_view types);

 private:
  KeyedUnarchiver _unarchiver;
};

}  // namespace orvane
