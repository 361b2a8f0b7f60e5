// Files of fixed-size records in the current directory, with the DOS
// run-time's error rules: an operation that fails stops the program, unless
// it runs inside a TestedIo scope, where it only records its error number
// for TakeIoError.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct RecordFile {
  int Fd = -1;
  std::string Name;  // as opened, for messages
  std::size_t RecordSize = 0;
  long Position = 0;  // the next record read or written

  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  // A stop in the middle of an operation unwinds past its CloseRecords:
  // the descriptor goes with the variable.
  ~RecordFile();
};

void OpenRecords(RecordFile& f, std::string_view name, std::size_t recordSize);
void CreateRecords(RecordFile& f, std::string_view name, std::size_t recordSize);
void SeekRecord(RecordFile& f, long n);
void ReadRecord(RecordFile& f, void* record);
void WriteRecord(RecordFile& f, const void* record);
// Forces written records to the disk.
void FlushRecords(RecordFile& f);
void CloseRecords(RecordFile& f);
void EraseFile(std::string_view name);
void RenameFile(std::string_view oldName, std::string_view newName);

// The error number of the last tested operation, 0 when it succeeded; clears it.
int TakeIoError();

// While one of these lives, failing file operations record their error
// instead of stopping the program, and later operations are skipped until
// the error has been taken.
class TestedIo {
 public:
  TestedIo();
  ~TestedIo();
  TestedIo(const TestedIo&) = delete;
  TestedIo& operator=(const TestedIo&) = delete;

 private:
  bool was_;
};

// The name of an existing file in the current directory that matches name
// in any case (a file copied from a DOS disk often reads address.dat); name
// itself when it exists or nothing matches.
std::string FindFileAnyCase(std::string_view name);

namespace platform {
void ResetRecordErrors();
}
