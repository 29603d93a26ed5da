#pragma once

namespace vl {

// Empties the open file `fd`. A file that is empty already is left as it is: on ext4 any truncation
// to zero, even of an empty file, marks the file to be written out in full when it is closed (the
// file system's guard for files replaced by truncating them), which costs about a second per
// gigabyte written after it. False on an error (errno says which).
bool emptyFile(int fd);

} // namespace vl
