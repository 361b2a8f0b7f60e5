#include "addressbook/exchange/input_stream.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "addressbook/exchange/text_codec.h"

namespace addressbook {
namespace {

class Document : public ByteSource {
 public:
  explicit Document(std::string_view whole) : whole_(whole) {}
  std::string_view Next() override { return std::exchange(whole_, {}); }

 private:
  std::string_view whole_;
};

class File : public ByteSource {
 public:
  explicit File(int fd) : fd_(fd) {}
  std::string_view Next() override {
    if (ended_) return {};
    for (;;) {
      const ssize_t n = ::read(fd_, buf_, sizeof buf_);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failure_ = std::strerror(errno);
      if (n <= 0) {
        ended_ = true;
        return {};
      }
      return {buf_, static_cast<std::size_t>(n)};
    }
  }
  std::string ReadFailure() const override { return failure_; }

 private:
  int fd_;
  bool ended_ = false;
  std::string failure_;
  char buf_[OpeningBytes];
};

const auto NoConversion = reinterpret_cast<iconv_t>(-1);

}  // namespace

std::unique_ptr<ByteSource> DocumentSource(std::string_view whole) { return std::make_unique<Document>(whole); }
std::unique_ptr<ByteSource> FileSource(int fd) { return std::make_unique<File>(fd); }

Utf8Decoder::Utf8Decoder(ByteReader& in, const std::string& charset)
    : in_(in), charset_(charset), cd_(iconv_open("UTF-8", IconvName(charset).c_str())) {
  if (cd_ == NoConversion) {
    failure_ = "unknown character set \"" + charset + "\"";
    ended_ = true;
  }
}

Utf8Decoder::~Utf8Decoder() {
  if (cd_ != NoConversion) iconv_close(cd_);
}

std::string Utf8Decoder::ReadFailure() const { return in_.ReadFailure(); }

std::string_view Utf8Decoder::Next() {
  out_.clear();
  while (out_.empty() && !ended_) {
    std::string_view in = in_.InHand();
    if (in.empty()) {
      ended_ = true;
      break;
    }
    out_.resize(in.size() * 4 + 16);
    // iconv's input is char** but it only reads through it.
    char* inPtr = const_cast<char*>(in.data());  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    std::size_t inLeft = in.size();
    char* outPtr = out_.data();
    std::size_t outLeft = out_.size();
    const std::size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
    const int err = errno;
    out_.resize(out_.size() - outLeft);
    in_.Take(in.size() - inLeft);
    if (r != static_cast<std::size_t>(-1) || err == E2BIG) continue;
    // A character cut by the end of a piece is read again with the next one.
    if (err == EINVAL && in_.Ahead(inLeft + 1).size() > inLeft) continue;
    failure_ = "bytes that are not " + charset_;
    ended_ = true;
  }
  return out_;
}

int LineOfNul(std::string_view bytes) {
  const std::size_t at = bytes.find('\0');
  if (at == std::string_view::npos) return 0;
  return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

ReadEnd StopReading(ByteReader& in) {
  for (std::string_view hand; !(hand = in.InHand()).empty(); in.Take(hand.size()))
    if (hand.find_first_not_of(" \t\r\n") != std::string_view::npos) return ReadEnd::Cut;
  return ReadEnd::Stopped;
}

std::string_view ByteReader::Ahead(std::size_t n) {
  while (view_.size() - at_ < n && Fill()) {}
  return view_.substr(at_);
}

bool ByteReader::Fill() {
  // The bytes still in hand are kept: the source's piece is gone with the
  // next call.
  const bool keep = at_ < view_.size();
  if (keep && view_.data() == own_.data()) own_.erase(0, at_);
  else if (keep) own_.assign(view_.substr(at_));
  else own_.clear();
  at_ = 0;
  const std::string_view piece = source_.Next();
  if (!keep) {
    view_ = piece;
    return !piece.empty();
  }
  own_.append(piece);
  view_ = own_;
  return !piece.empty();
}

}  // namespace addressbook
