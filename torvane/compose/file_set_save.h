// A save of several files that lands whole or not at all: every new content is written beside its file first, and
// the files are replaced only once all of them are written. Files that another writer replaces in between (the job's
// file) are kept too, so that a save given up puts every one of them back.
#pragma once

#include "platform/file_bytes.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::compose {

class FileSetSave {
 public:
  FileSetSave() = default;
  FileSetSave(const FileSetSave&) = delete;
  FileSetSave& operator=(const FileSetSave&) = delete;

  // Remembers the file's content as it is now (or that it is missing), to be put back when the save is given up.
  void Keep(const std::string& path);
  // Keeps the file and writes its new content to a temporary file beside it; false when that cannot be written.
  bool Stage(const std::string& path, std::string_view bytes);
  // Replaces each staged file, in the order staged. False when a replace fails: the files replaced so far and the
  // kept ones are then put back.
  bool Commit();
  // Drops what was staged and puts every kept file back as it was, as far as the disk takes it.
  void PutBack();

 private:
  struct Kept {
    std::string path;
    bool present = false;
    std::string bytes;
  };
  std::vector<Kept> kept_;
  std::vector<std::unique_ptr<platform::FileReplacement>> staged_;
};

}  // namespace torvane::compose
