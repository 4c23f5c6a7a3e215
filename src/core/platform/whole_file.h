// Files written where other runs, and links planted by others, may meet
// them: a program replaces its earlier version in one step, a shared list
// gains whole lines only, and nothing is read or written through a link.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace varnolith {

// Names of the temporary files a replacement writes beside its target start
// with this; one left behind by a run that was killed can be recognised.
inline constexpr std::string_view kTemporaryPrefix = ".varnolith-";

// The error of a file that is there but is a link, a directory, a device or
// a pipe where a regular file is wanted.
std::error_code NotRegularFile();

// Replaces the file at `path` by one holding the pieces in order. They go
// into a new file of a unique name in the same directory, created without
// following any link and flushed to disk, which is then renamed over
// `path`, the rename flushed too: a reader, or a restart after a power
// loss, finds the old file or the new one, never a mix, and concurrent
// writers leave one of their files whole. Anything at `path`
// but a regular file is left alone (NotRegularFile). On failure the
// temporary file is removed and `path` stays as it was.
std::error_code ReplaceWholeFile(const std::string& path,
                                 std::initializer_list<std::string_view> pieces);

// Adds `text` at the end of the file at `path`, created when missing and
// emptied first when `startNew`. An advisory lock held for the whole
// addition keeps concurrent writers' texts apart. Anything at `path` but a
// regular file is refused, a link included.
std::error_code AppendLocked(const std::string& path, std::string_view text, bool startNew);

// The first `limit` bytes of the regular file at `path`, fewer when it is
// shorter. No text when nothing is there or it is not a regular file (a
// link is not followed, a pipe or device is never read); `error` is set
// only when a regular file could not be read.
std::optional<std::string> ReadRegularFileHead(const std::string& path, std::size_t limit,
                                               std::error_code& error);

}  // namespace varnolith
