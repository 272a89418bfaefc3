// Whole-file replacement that a crash cannot tear: the bytes go to a fresh
// temporary file beside the target ("<path>.tmp-XXXXXX", created exclusively,
// so a planted link or a second writer's file is never written through), which
// is then renamed over it. Readers and a later start see the old or the new
// contents, never a mix. replace() does not fsync (it runs after every save);
// syncToDisk() makes the last replacement durable across a power loss.
//
//   atomic_file::replace(dir + "settings.xml", xml);
//   atomic_file::syncToDisk(dir + "settings.xml");   // off the main thread, or on going to the background
#pragma once

#include <string>
#include <string_view>

namespace eng::atomic_file {

bool replace(const std::string& path, std::string_view bytes);
// fsyncs the file and the folder that holds its name.
bool syncToDisk(const std::string& path);

std::string folderOf(const std::string& path);

}  // namespace eng::atomic_file
