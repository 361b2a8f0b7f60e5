// Whole files in and out, byte for byte.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace support {

// Every byte of the file; empty when it cannot be opened.
std::string ReadFile(const std::filesystem::path& p);

// Replaces the file with bytes; throws when the write fails.
void WriteFile(const std::filesystem::path& p, std::string_view bytes);

}  // namespace support
