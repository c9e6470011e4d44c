#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tarvix {

// The whole content of a regular file, or nullopt when it is missing or cannot be read. A folder or a named pipe of
// that name is not read, and opening never waits for a writer. `failure` gets the reason when the file exists but
// could not be read, and stays empty when it does not exist. At most `limit` bytes are read from its start: what a
// longer file holds past them is not.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::string& failure,
                                           std::size_t limit = std::numeric_limits<std::size_t>::max());

// The size of the regular file at `path` when it opens for reading and writing, else nullopt; `failure` as for
// ReadRegularFile. A file without any write permission is refused, for root too. Opening never waits for a reader or
// a writer.
std::optional<std::uintmax_t> UpdatableFileSize(const std::filesystem::path& path, std::string& failure);

// Writes `bytes` at `offset` into the existing regular file at `path`, in place; a gap between the file's end and
// `offset` is first filled with `fill`. Refuses what is not a regular file and a file without any write permission,
// and never waits for a reader. Returns the reason of a failure, empty on success.
std::string WriteIntoRegularFile(const std::filesystem::path& path, std::uintmax_t offset, std::string_view bytes,
                                 char fill);

// Asked before each step of a save that changes what is on disk; false stops the save there as a kill would,
// leaving whatever the earlier steps left. Lets a test stop a save at every moment.
using SaveStepGate = std::function<bool()>;

// Makes `content` the content of the file at `path` so that a kill or a power cut at any moment leaves the old file
// or the new one: a temporary file beside it, synced, renamed over it, and the folder synced. The temporary file is
// always made new, never opened through a link or over a file already there. A symbolic link at `path` keeps
// pointing where it pointed (its target is written); an existing file keeps its permission bits; a file whose
// content is already `content` is not written. A file without any write permission is refused, for root too.
// Where the folder does not let a temporary file be made, an existing writable file is rewritten in place, never cut
// short before the new text is in it: a kill then leaves the old text, or the new one followed by blanks, which the
// item reader skips. Returns the reason of a failure, empty on success.
std::string WriteRegularFile(const std::filesystem::path& path, const std::string& content,
                             const SaveStepGate& proceed = {});

}  // namespace tarvix
