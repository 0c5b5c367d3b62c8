// File names and the file system.
#include "SysUtils.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Takes file names apart as plain text at PathDelim and queries or changes the file system through
// POSIX calls. The text functions don't check whether a file exists, though ExpandFileName needs
// the current directory for relative names. ForceDirectories builds on the expanded name and
// creates missing parents first. Failures come back as false or an empty string, except that
// ForceDirectories throws for an empty name.
std::size_t LastDelimiter(const std::string& FileName)
{
    return FileName.rfind(PathDelim);
}

}  // namespace

std::string ExtractFilePath(const std::string& FileName)
{
    const std::size_t at = LastDelimiter(FileName);
    // Keeps the delimiter, so this result followed by ExtractFileName gives the original name
    // again.
    return at == std::string::npos ? std::string() : FileName.substr(0, at + 1);
}

std::string ExtractFileDir(const std::string& FileName)
{
    const std::size_t at = LastDelimiter(FileName);
    if (at == std::string::npos)
        return std::string();
    // For a name directly under the root, such as "/a", the delimiter is itself the directory and
    // must stay.
    return at == 0 ? std::string(1, PathDelim) : FileName.substr(0, at);
}

std::string ExtractFileName(const std::string& FileName)
{
    const std::size_t at = LastDelimiter(FileName);
    return at == std::string::npos ? FileName : FileName.substr(at + 1);
}

std::string ExtractFileExt(const std::string& FileName)
{
    // Searching for a dot or a delimiter together stops a dot in a directory name from counting:
    // "a.b/c" has no extension.
    const std::size_t at = FileName.find_last_of(std::string(".") + PathDelim);
    if (at == std::string::npos || FileName[at] != '.')
        return std::string();
    return FileName.substr(at);
}

std::string ChangeFileExt(const std::string& FileName, const std::string& Extension)
{
    const std::size_t at = FileName.find_last_of(std::string(".") + PathDelim);
    if (at == std::string::npos || FileName[at] != '.')
        return FileName + Extension;
    // Extension must bring its own dot; an empty one removes the old extension.
    return FileName.substr(0, at) + Extension;
}

std::string IncludeTrailingPathDelimiter(const std::string& S)
{
    return !S.empty() && S.back() == PathDelim ? S : S + PathDelim;
}

std::string ExcludeTrailingPathDelimiter(const std::string& S)
{
    return !S.empty() && S.back() == PathDelim ? S.substr(0, S.size() - 1) : S;
}

std::string GetCurrentDir()
{
    std::vector<char> buf(PATH_MAX);
    while (!getcwd(buf.data(), buf.size())) {
        // Only a buffer that is too small is worth another try; other errors, or a buffer already
        // above 1 MiB, give an empty string.
        if (errno != ERANGE || buf.size() > (1u << 20))
            return std::string();
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

std::string ExpandFileName(const std::string& FileName)
{
    std::string path = !FileName.empty() && FileName[0] == PathDelim
                           ? FileName
                           : IncludeTrailingPathDelimiter(GetCurrentDir()) + FileName;
    // Resolve "." and ".." by text; links are left as they are.
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t next = path.find(PathDelim, i);
        if (next == std::string::npos)
            next = path.size();
        const std::string part = path.substr(i, next - i);
        if (part == "..") {
            // ".." at the root has nothing to remove and is dropped. "/a/./b/../c" leaves the
            // parts a and c, giving "/a/c".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = next + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += PathDelim + part;
    if (out.empty() || (!FileName.empty() && FileName.back() == PathDelim))
        out += PathDelim;
    return out;
}

bool FileExists(const std::string& FileName)
{
    struct stat st;
    // stat follows symbolic links, so a link whose target is missing counts as not existing.
    return !FileName.empty() && stat(FileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& Directory)
{
    struct stat st;
    return !Directory.empty() && stat(Directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameFile(const std::string& A, const std::string& B)
{
    if (A.empty() || B.empty())
        return false;
    struct stat a, b;
    const bool hasA = stat(A.c_str(), &a) == 0, hasB = stat(B.c_str(), &b) == 0;
    // Device and inode together identify a file, so different paths and links to it match. If only
    // one name exists, they differ.
    if (hasA || hasB)
        return hasA && hasB && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    const std::string dirA = ExtractFileDir(A), dirB = ExtractFileDir(B);
    if (ExtractFileName(A) != ExtractFileName(B) || dirA == A || dirB == B)
        return false;
    // With neither file present, equal last names are compared by their directories: "new.txt" and
    // "./new.txt" both lead to ".". The test above ends the recursion where a name is its own
    // directory.
    return SameFile(dirA.empty() ? "." : dirA, dirB.empty() ? "." : dirB);
}

bool ForceDirectories(const std::string& Dir)
{
    if (Dir.empty())
        throw EInOutError("Unable to create directory");
    const std::string dir = ExcludeTrailingPathDelimiter(ExpandFileName(Dir));
    // The root loses its only delimiter and becomes empty here, which counts as present.
    if (dir.empty() || DirectoryExists(dir))
        return true;
    const std::string parent = ExtractFileDir(dir);
    if (parent != dir && !ForceDirectories(parent))
        return false;
    // mkdir also fails when something else created the directory in the meantime; the second check
    // accepts that.
    return mkdir(dir.c_str(), 0777) == 0 || DirectoryExists(dir);
}

bool DeleteFile(const std::string& FileName)
{
    return !FileName.empty() && !DirectoryExists(FileName) && unlink(FileName.c_str()) == 0;
}

bool RenameFile(const std::string& OldName, const std::string& NewName)
{
    // On POSIX, rename replaces an existing file at NewName and fails across file systems.
    return !OldName.empty() && !NewName.empty() && std::rename(OldName.c_str(), NewName.c_str()) == 0;
}

std::string ExecutableDir()
{
    std::vector<char> buf(PATH_MAX);
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return IncludeTrailingPathDelimiter(GetCurrentDir());
    // readlink adds no terminating null, so the string is built from the returned length.
    return ExtractFilePath(std::string(buf.data(), static_cast<std::size_t>(n)));
}
