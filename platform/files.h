// File access for the program: where supplied files are found, and safe writes.
#pragma once

#include <string>
#include <vector>

// The folder of supplied files beside the program: the build tree's share folder when run from
// the build, the installed share folder otherwise. Ends in "/".
std::string ShareDirectory();
// Sets the share folder explicitly (tests, --share option).
void SetShareDirectory(const std::string& dir);
// A supplied file (choice list, screen library, forms, help texts, default images, version file,
// site settings): the working directory's copy when there is one, else the share folder's.
std::string SuppliedFilePath(const std::string& name);
// The folder of the site settings of an installed program: /etc/bexprog/ for an installation
// under /usr, <prefix>/etc/bexprog/ for one under any other prefix; empty for a program run from
// its build tree, which keeps them in its share folder. Ends in "/" when not empty.
std::string ConfigDirectory();
// Sets the configuration folder explicitly (tests); empty goes back to finding it.
void SetConfigDirectory(const std::string& dir);
// The configuration folder of an installation under `prefix` ("/usr", "/opt/bexprog", ...).
std::string ConfigDirectoryOfPrefix(std::string prefix);
// The site settings file `name`: the first that is there of the working directory's, the
// configuration folder's and the share folder's; empty when there is none.
std::string SiteSettingsPath(const std::string& name);
// The same without the working directory's: the system's site settings, the configuration
// folder's else the share folder's; empty when there is none.
std::string SystemSiteSettingsPath(const std::string& name);
// True when anything stands under the path, even what cannot be read or a dangling link.
bool PathIsThere(const std::string& path);

bool FileExists(const std::string& path);
// Reads the whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// The same, saying why when the file cannot be read ("permission denied", ...).
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);
// Writes through a temporary file in the same directory, flushed and renamed over the target,
// so the old file stays whole when the write fails. On failure `error` says why.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);
// A write past the process's file-size limit fails with an error (EFBIG) instead of the signal
// that would end the program, so the writers above report it and remove their temporary file.
// Called once at the start of the program.
void IgnoreFileSizeSignal();
// Appends bytes to the file, creating it (usual permissions) when missing; false with the
// reason when it cannot be written. For logs that must hold every line written so far.
bool AppendToFile(const std::string& path, const std::string& bytes, std::string& error);
// Appends lines to a log: never through a symbolic link (one standing at the path is refused)
// and only to a regular file, created when missing (usual permissions); `header` goes first
// into a file that is empty. With no lines and no header it only checks the log can be written
// (and creates it). False with the reason.
bool AppendToLog(const std::string& path, const std::string& header, const std::string& lines,
                 std::string& error);
// Where the file's own name starts in `path`: after its last folder separator ("/"; on Windows
// "\\" and a drive's ":" too), 0 when it has none.
size_t FileNameStart(const std::string& path);
// True when the path ends in a folder separator, so that it names a folder.
bool EndsInSeparator(const std::string& path);
// The text two file names compare by on this system: the name itself where names differ by
// case (POSIX), the name upper-cased where they do not (Windows: "low.eep" is "LOW.EEP").
std::string FileNameKey(const std::string& name);
// True when `name` (a file name, no folder) is one Windows keeps for a device: CON, PRN, AUX,
// NUL, COM1..COM9 or LPT1..LPT9, case ignored, with or without an extension ("COM7.EEP").
bool IsWindowsDeviceName(const std::string& name);
// `name` (a file name, no folder) as this system can hold it as a file: on Windows a device
// name gets "_" after its first part ("COM7" gives "COM7_", "NUL.EEP" "NUL_.EEP"); on other
// systems the name itself.
std::string FileNameOnThisSystem(const std::string& name);
// Splits text into lines ended by CR LF or LF (a lone trailing CR is dropped).
std::vector<std::string> SplitLines(const std::string& bytes);
