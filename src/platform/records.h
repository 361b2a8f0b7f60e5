// Files of fixed-size records in the current directory, with the DOS
// run-time's error rules: an operation that fails stops the program, unless
// it runs inside a TestedIo scope, where it only records its error number
// for TakeIoError.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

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
// Takes fd, a file its caller opened, as f's file of records, at record 0.
void AdoptRecords(RecordFile& f, int fd, std::string_view name, std::size_t recordSize);
void CreateRecords(RecordFile& f, std::string_view name, std::size_t recordSize);
void SeekRecord(RecordFile& f, long n);
void ReadRecord(RecordFile& f, void* record);
void WriteRecord(RecordFile& f, const void* record);
// Forces written records to the disk.
void FlushRecords(RecordFile& f);
void CloseRecords(RecordFile& f);
void EraseFile(std::string_view name);
// Renames oldName (found in any case) to newName exactly as given, replacing
// a file of that name in one step: whoever looks finds the old newName or
// the renamed file, never neither.
void ReplaceFile(std::string_view oldName, std::string_view newName);
// Forces the current folder's entries (files created, renamed, erased) to
// the disk, as FlushRecords does for a file's records.
void SyncFolder();
// True when a file of that name exists in any case.
bool FileFound(std::string_view name);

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

// Clears a pending error, the tested state and the step hook.
void ResetRecordErrors();

// Fault injection for tests: when set, called before every operation that
// changes a file or the folder ("create", "write", "flush", "close",
// "erase", "rename", "replace", "sync") with the name of the file it acts
// on.  A result other than 0 is an errno value with which the operation
// fails instead of running; a hook may also end the process there, like a
// kill.
using FileStepHook = std::function<int(std::string_view op, std::string_view name)>;
void SetFileStepHook(FileStepHook hook);
// The hook's answer for a step of another file the program writes (an
// output file): 0 to go on, else the errno with which the step fails.
int FileStep(std::string_view op, std::string_view name);

}  // namespace platform
