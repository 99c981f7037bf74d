// Directory listing and file removal for the program's own folders.
#pragma once

#include <string>
#include <vector>

// Names of the regular files in a directory (not sub-directories), unsorted; empty when the
// directory cannot be read.
std::vector<std::string> ListRegularFiles(const std::string& directory);
// Removes a file; false with the reason ("permission denied", "no such file", ...) on failure.
bool RemoveFile(const std::string& path, std::string& error);
// True when the path names an existing directory (writable or not).
bool DirectoryExists(const std::string& path);
// True when the path is a directory the program may create files in.
bool IsWritableDirectory(const std::string& path);
