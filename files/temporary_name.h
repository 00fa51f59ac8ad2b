#pragma once

// What the platform writers share: the temporary file's name and a path as
// UTF-8 text.

#include <filesystem>
#include <string>

namespace files {

// Short, so that it fits beside a target whose own name takes the whole 255
// bytes, and hidden (a leading dot), so that a folder view does not list it
// while it lasts. `process` and `attempt` keep two writers, and two tries,
// apart.
std::string TemporaryName(unsigned long long process, int attempt);

std::string Utf8Of(const std::filesystem::path& path);

}  // namespace files
