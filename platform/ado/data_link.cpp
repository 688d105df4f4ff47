/*
 * Keeps the dialog function in one atomic pointer that the setter replaces and the prompt calls.
 */
#include "platform/ado/data_link.h"

#include <atomic>

namespace platform::ado {
namespace {

std::atomic<DataLinkDialog> shown_dialog{nullptr};

}  // namespace

void UseDataLinkDialog(DataLinkDialog dialog) { shown_dialog.store(dialog); }

DataLinkResult PromptDataLink(std::string_view existing, std::string& chosen) {
  // Loaded once, so the pointer tested is the pointer called.
  const DataLinkDialog dialog = shown_dialog.load();
  return dialog ? dialog(existing, chosen) : DataLinkResult::Unavailable;
}

}  // namespace platform::ado
