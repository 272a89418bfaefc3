// Whole-file replacement that a crash cannot tear: the bytes go to a fresh
// temporary file beside the target ("<path>.tmp-XXXXXX", created exclusively,
// so a planted link or a second writer's file is never written through), which
// is then renamed over it. Readers and a later start see the old or the new
// contents, never a mix.
//
// replace() does not fsync (it runs on the frame after every save), so on a
// filesystem that may commit the rename before the data (ext4 noauto_da_alloc)
// a power cut can leave the name holding an empty file. replaceDurably() syncs
// the temporary file before the rename and the folder after it: off the main
// thread only. keepBackup() makes the file durable and copies it durably to a
// backup a start can restore from.
//
//   atomic_file::replace(dir + "settings.xml", xml);
//   atomic_file::keepBackup(dir + "settings.xml", dir + "settings.xml.bak");  // off the main thread
//   atomic_file::removeLeftovers(dir + "settings.xml");   // at start, holding the folder's lock
#pragma once

#include <string>
#include <string_view>

namespace eng::atomic_file {

bool replace(const std::string& path, std::string_view bytes);
bool replaceDurably(const std::string& path, std::string_view bytes);
// fsyncs the file and the folder that holds its name.
bool syncToDisk(const std::string& path);
// Syncs path, then replaces backup durably with the bytes that were synced.
bool keepBackup(const std::string& path, const std::string& backup);

// Removes the temporary files a killed replacement of path left beside it
// (files and links named "<path>.tmp-XXXXXX"); only for path's one writer
// (the holder of its folder's lock), so none of them is in flight. Returns
// how many it removed.
int removeLeftovers(const std::string& path);

std::string folderOf(const std::string& path);

}  // namespace eng::atomic_file
