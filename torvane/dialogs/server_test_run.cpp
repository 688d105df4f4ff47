/*
 * Hands a test to the background call as a closure that fills a shared outcome, which is moved
 * into the members only after a wait that was not cancelled.
 */
#include "torvane/dialogs/server_test_run.h"

#include <memory>
#include <utility>

bool ServerTestRun::Run(Work work) {
  // Shared with the thread, which keeps it after a cancelled wait.
  struct Outcome {
    int result = 0;
    std::string text;
  };
  auto outcome = std::make_shared<Outcome>();
  if (!call_.Run([work = std::move(work), outcome] { outcome->result = work(&outcome->text); })) return false;
  result_ = outcome->result;
  text_ = std::move(outcome->text);
  return true;
}

bool RunFromButton(ServerTestRun& run, HWND button, const std::function<void(bool)>& hold, ServerTestRun::Work work) {
  WCHAR caption[64] = {};
  ::GetWindowTextW(button, caption, 64);
  ::SetWindowTextW(button, L"Cancel");
  hold(true);
  const bool finished = run.Run(std::move(work));
  // Messages handled during the wait may have destroyed the button; its caption and the hold
  // callback are then left alone.
  if (!::IsWindow(button)) return false;
  ::SetWindowTextW(button, caption);
  hold(false);
  return finished;
}
