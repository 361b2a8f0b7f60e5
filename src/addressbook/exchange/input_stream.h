// The bytes of an input to the import, read in pieces so that no input is
// ever held whole: an open file read as it comes, or a document already in
// memory (a card fetched from a server).  The readers take them byte by
// byte or a piece at a time through a ByteReader, which can also show what
// comes next.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace addressbook {

// The longest line of a vCard, or row of a CSV file, that an address list
// can hold: an input with a longer one is no address list.  Lines the
// import does not read (a photo, a sound) may be longer: they are skipped.
inline constexpr std::size_t MaxLineBytes = 1 << 20;
// The most fields a CSV row may have.
inline constexpr std::size_t MaxRowFields = 4096;
// How much of an input is looked at before its first contact: its format,
// the CSV delimiter and whether it is text at all are found from this.
inline constexpr std::size_t OpeningBytes = 64 * 1024;
// What a NUL byte in an input says.
inline constexpr const char* NulByteFound = "a NUL byte: this is neither a CSV nor a vCard file; nothing of it is read";

class ByteSource {
 public:
  ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  virtual ~ByteSource() = default;

  // The next piece of the input, valid until the next call; empty at the
  // end and after a failure.
  virtual std::string_view Next() = 0;
  // Why a read of the input failed ("Input/output error"); empty when
  // none did.
  virtual std::string ReadFailure() const { return {}; }
};

// A document held in memory, which must outlive the source.
std::unique_ptr<ByteSource> DocumentSource(std::string_view whole);
// An open file descriptor, read to its end; the caller closes it.
std::unique_ptr<ByteSource> FileSource(int fd);

// A source in another character set as UTF-8, converted as it is read.
// DecodeFailure says why the conversion stopped: an unknown set, or bytes
// that are not in it.
class Utf8Decoder : public ByteSource {
 public:
  Utf8Decoder(class ByteReader& in, const std::string& charset);
  ~Utf8Decoder() override;
  std::string_view Next() override;
  std::string ReadFailure() const override;
  const std::string& DecodeFailure() const { return failure_; }

 private:
  ByteReader& in_;
  std::string charset_, failure_, out_;
  void* cd_;
  bool ended_ = false;
};

// Reads a source byte by byte, or a piece at a time, with as much of what
// comes next in view as is asked for.
class ByteReader {
 public:
  explicit ByteReader(ByteSource& source) : source_(source) {}

  // The next byte, -1 at the end of the input.
  int Get() {
    if (at_ == view_.size() && !Fill()) return -1;
    return static_cast<unsigned char>(view_[at_++]);
  }
  int Peek() {
    if (at_ == view_.size() && !Fill()) return -1;
    return static_cast<unsigned char>(view_[at_]);
  }
  // The bytes in hand, at least one unless the input has ended.
  std::string_view InHand() {
    if (at_ == view_.size()) Fill();
    return view_.substr(at_);
  }
  // Takes n of the bytes in hand.
  void Take(std::size_t n) { at_ += n; }
  // At least n of the bytes that come next, or all that are left.
  std::string_view Ahead(std::size_t n);
  std::string ReadFailure() const { return source_.ReadFailure(); }

 private:
  // More bytes in hand; false at the end of the input.
  bool Fill();

  ByteSource& source_;
  std::string_view view_;  // the source's piece, or own_
  std::string own_;        // the bytes kept when a piece had to be joined to the next
  std::size_t at_ = 0;
};

// The line (from 1) of the first NUL byte of bytes, 0 when there is none.
int LineOfNul(std::string_view bytes);

// How a reader of one input ended.
enum class ReadEnd {
  Whole,    // at the input's end, or at an error that ends it
  Stopped,  // it was asked for no more, and only blanks were left
  Cut,      // it was asked for no more, and the input went on
};

// How a reader asked for no more ends: Cut when anything but blanks is left
// to read, Stopped when not.
ReadEnd StopReading(ByteReader& in);

}  // namespace addressbook
