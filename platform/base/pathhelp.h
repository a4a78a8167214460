// Path helpers of the programs' saved records: relative paths inside state and report files,
// the program's folder, and existence checks.
//
// Paths are UTF-8 with '/' separators; a path read from a file may hold '\\' separators,
// which are taken as '/'. Case is never changed (Linux file names are case-sensitive).
// The sized forms follow one contract: they return the length of the result plus 1 (its
// terminator), or 0 on failure; the text is written to `dest` only when `dest` is given and
// `capacity` (in bytes) is at least that size. Callers ask first with no destination, then
// call again with a buffer of exactly the returned size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tn {

// The relative path from `folder` (taken as a directory) to `file`, always starting with
// "." or ".." ("./state.jpg"). Fails when either path is relative or empty.
std::size_t MakeRelativePath(std::string_view file, std::string_view folder, char* dest,
                             std::size_t capacity);
// Empty on failure.
std::string MakeRelativePath(std::string_view file, std::string_view folder);

// `relative` joined to the folder of the file `baseFile`, with "." and ".." resolved. Fails
// when `baseFile` is relative or empty, or when `relative` is not relative.
std::size_t MakeAbsolutePath(std::string_view relative, std::string_view baseFile, char* dest,
                             std::size_t capacity);
std::string MakeAbsolutePath(std::string_view relative, std::string_view baseFile);

// 2 for an empty path, 1 for a relative path, 0 for an absolute one.
int IsRelativePath(std::string_view path);

// 1 when a file or folder matches `path` (the last component may hold '*' and '?'), else 0.
int FileExists(std::string_view path);

// The folder of the running program, ending with '/'.
std::string GetProgramFolder();

// The folder part of `path` ending with '/' ("/a/b/s.sta" gives "/a/b/"); empty when the
// path has no folder.
std::string FolderOf(std::string_view path);

// 1 when `path` lies inside `folder` (at any depth) once both are absolute and ".." and
// symbolic links are resolved (the parts that exist), else 0. A path that is the folder
// itself is not inside it.
int ResolvesInside(std::string_view path, std::string_view folder);

} // namespace tn
