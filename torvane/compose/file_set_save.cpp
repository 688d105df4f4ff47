#include "torvane/compose/file_set_save.h"

namespace torvane::compose {

void FileSetSave::Keep(const std::string& path) {
  for (const Kept& kept : kept_) {
    if (kept.path == path) return;
  }
  Kept kept;
  kept.path = path;
  kept.present = platform::ReadFileBytes(path, &kept.bytes) == 0;
  kept_.push_back(std::move(kept));
}

bool FileSetSave::Stage(const std::string& path, std::string_view bytes) {
  Keep(path);
  auto replacement = std::make_unique<platform::FileReplacement>(path);
  if (!replacement->Write(bytes)) return false;
  staged_.push_back(std::move(replacement));
  return true;
}

bool FileSetSave::Commit() {
  for (const auto& replacement : staged_) {
    if (!replacement->Commit()) {
      PutBack();
      return false;
    }
  }
  staged_.clear();
  return true;
}

void FileSetSave::PutBack() {
  // The temporary files of replacements not committed go with them.
  staged_.clear();
  for (const Kept& kept : kept_) {
    std::string now;
    const bool present = platform::ReadFileBytes(kept.path, &now) == 0;
    // A file as it was is left alone: on a full disk, writing it again could only fail.
    if (present == kept.present && now == kept.bytes) continue;
    if (kept.present) {
      platform::ReplaceFileBytes(kept.path, kept.bytes);
    } else {
      platform::RemoveFile(kept.path);
    }
  }
}

}  // namespace torvane::compose
