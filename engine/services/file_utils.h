// File lookup and access. Relative names are looked up through the search
// paths in order (each search path is itself relative to the resource root
// unless absolute), then under the resource root; never in the working
// directory, so a stray file there cannot stand in for shipped content. Files
// the user names on the command line are read with readLocalFile. The writable
// directory holds the settings file and the files the game writes.
//
//   auto& files = eng::FileUtils::instance();
//   files.addSearchPath("artworks");
//   std::string path = files.fullPathForFilename("TL/tl_bg.png");  // "" when absent
#pragma once

#include "engine/base/service_slot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The whole of a file, read with read(2): a read error (EIO from a failing
// disk) gives nothing and, in error, its reason; never an exception.
std::optional<std::string> readWholeFile(const std::string& path, std::string* error = nullptr);

class FileUtils {
public:
    static FileUtils& instance();

    // Folder that relative search paths are resolved against (default: the working directory).
    void setResourceRoot(const std::string& dir);
    const std::string& resourceRoot() const { return resourceRoot_; }
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Absolute names are returned as they are; otherwise the first search path
    // holding the file wins. Empty when the file is nowhere.
    std::string fullPathForFilename(std::string_view name) const;
    bool isFileExist(std::string_view name) const;

    std::optional<std::string> readText(std::string_view name) const;
    // A file named by the user (a script, a configuration file): the path as given, relative to the
    // working directory; no search.
    std::optional<std::string> readLocalFile(const std::string& path) const;
    std::optional<std::vector<uint8_t>> readBytes(std::string_view name) const;

    // The writable directory, created on first use; absolute (a relative one
    // is taken from the working directory when set) and ending with '/'.
    // Without a path set, it is the application's data folder under the XDG
    // data home.
    void setWritablePath(const std::string& dir);
    // The application's data-folder name, registered at start (default "app").
    void setDataFolderName(const std::string& name) { dataFolderName_ = name; }
    std::string writablePath() const;

    // Writes the whole file atomically (temporary file in the same folder, then
    // rename): readers see the old or the new contents, never a torn file.
    bool writeFile(const std::string& path, std::string_view bytes) const;

private:
    friend class ServiceSlot<FileUtils>;
    FileUtils();
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    std::string dataFolderName_ = "app";
};

}  // namespace eng
