// The files that passed the product check, known by device, inode, size,
// modification time and change time: in this process, and in a record kept
// for the user across processes, so that a file checked by one program of
// the system is not walked again by the next. The record lives in a folder of
// the user's own beside the settings store (mode 0700, the file 0600);
// one that another user could have written is neither read nor written.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include <sys/stat.h>

namespace dataset {

// The modification time can be set back by any writer (cp
// --preserve=timestamps, touch); the change time moves with every write and
// no writer can set it, so a file rewritten in place is another file here.
struct FileKey {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, seconds = 0, nanoseconds = 0;
    std::int64_t changeSeconds = 0, changeNanoseconds = 0;
    auto operator<=>(const FileKey&) const = default;
};

FileKey KeyOf(const struct stat& st);

// The record's file: <settings store>/../checked/products.
std::string CheckRecordPath();

// Whether the record holds key; false for a record that cannot be trusted.
bool RecordedSound(const FileKey& key);

// Adds key to the record, dropping the oldest beyond its bound; false when
// the record is refused or cannot be written (the file is then checked
// again by the next process, nothing worse).
bool RecordSound(const FileKey& key);

// RecordSound on a thread of its own, so that the caller does not wait for
// the synced write; the writes still pending are made before the process
// ends.
void RecordSoundLater(const FileKey& key);

}  // namespace dataset
