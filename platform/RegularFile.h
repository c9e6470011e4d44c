#pragma once

#include <cstdint>
#include <filesystem>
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
// ReadRegularFile. Opening never waits for a reader or a writer.
std::optional<std::uintmax_t> UpdatableFileSize(const std::filesystem::path& path, std::string& failure);

// Writes `bytes` at `offset` into the existing regular file at `path`, in place; a gap between the file's end and
// `offset` is first filled with `fill`. Refuses what is not a regular file and never waits for a reader. Returns the
// reason of a failure, empty on success.
std::string WriteIntoRegularFile(const std::filesystem::path& path, std::uintmax_t offset, std::string_view bytes,
                                 char fill);

// Makes `content` the content of the file at `path` so that a kill or a power cut at any moment leaves the old file
// or the new one: a temporary file beside it, synced, renamed over it, and the folder synced. A symbolic link keeps
// pointing where it pointed (its target is written); an existing file keeps its permission bits; a file whose
// content is already `content` is not written. A file without any write permission is refused. Where the folder does
// not let a temporary file be made, an existing writable file is rewritten in place. Returns the reason of a
// failure, empty on success.
std::string WriteRegularFile(const std::filesystem::path& path, const std::string& content);

}  // namespace tarvix
