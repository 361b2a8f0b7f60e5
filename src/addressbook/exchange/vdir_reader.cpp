#include "addressbook/exchange/vdir_reader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "addressbook/exchange/text_codec.h"

namespace addressbook {

bool ReadVdir(const std::string& dir, std::vector<ImportFile>& files, std::string* why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(".") || name.size() <= 4 ||
        !EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".vcf"))
      continue;
    std::error_code typeError;
    if (it->is_regular_file(typeError)) names.push_back(name);
  }
  if (ec) {
    *why = "cannot read the folder '" + dir + "': " + ec.message();
    return false;
  }
  std::sort(names.begin(), names.end());
  const std::string prefix = dir.ends_with('/') ? dir : dir + "/";
  for (const std::string& name : names) {
    const std::string path = prefix + name;
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (!in.is_open() || in.bad()) {
      *why = "cannot read '" + path + "'";
      return false;
    }
    files.push_back({path, std::move(bytes)});
  }
  return true;
}

}  // namespace addressbook
