/*
 * Makes a uniquely named folder with mkdtemp and, when the object goes, gives owner permissions
 * back to it and its subfolders before removing everything in it.
 */
#include "console/testing/temporary_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace console::testing {

TemporaryFolder::TemporaryFolder(const std::string& prefix) : owner_(::getpid()) {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the XXXXXX in place, so pattern then holds the folder's real path.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder " + pattern + ": " +
                             std::strerror(errno));
  }
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  namespace fs = std::filesystem;
  // A forked child holds a copy of the object; only the process that made the folder removes it.
  if (::getpid() != owner_) return;
  std::error_code ignored;
  // Tests take permissions away from what they made; give them back so that all can go.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Folders get their permissions back so that they can be listed and emptied; symbolic links
    // are not followed.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

}  // namespace console::testing
