#pragma once

// File names as the user typed them. On Windows the narrow argv holds the
// ANSI code page's bytes, which cannot spell every name (a Japanese name on
// a Western system, for one); there the arguments are taken from the wide
// command line as UTF-8, and files are opened through their wide names.
// Elsewhere the arguments are the bytes they always were.

#include <cstdio>
#include <string>
#include <vector>

namespace tools {

std::vector<std::string> Utf8Arguments(int argc, char* argv[]);

// std::fopen for a UTF-8 name.
std::FILE* OpenFile(const std::string& utf8_name, const char* mode);

}  // namespace tools
