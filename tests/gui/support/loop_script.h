// The user's actions inside a modal loop: steps run one at a time from a thread timer, which fires only when the
// loop has nothing else to do, so each step sees the effects of the one before (posted messages included).
#pragma once

#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

class LoopScript {
 public:
  using Step = std::function<void()>;

  // stuck runs when the loop is still going well after the last step (it should end the loop, so that a broken
  // window fails its test instead of hanging it).
  LoopScript(std::vector<Step> steps, Step stuck);
  ~LoopScript();
  LoopScript(const LoopScript&) = delete;
  LoopScript& operator=(const LoopScript&) = delete;

  // No step starts while busy() answers true: a window that reads on a thread of its own pumps messages meanwhile,
  // and a step run there would see the window before the read ended. Held half a minute, the loop counts as stuck.
  void HoldWhile(std::function<bool()> busy) { busy_ = std::move(busy); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  void RunNext();

  std::vector<Step> steps_;
  Step stuck_;
  std::function<bool()> busy_;
  bool holding_ = false;
  DWORD held_since_ = 0;
  size_t next_ = 0;
  int idle_ticks_ = 0;
  bool got_stuck_ = false;
  UINT_PTR timer_ = 0;
  LoopScript* outer_ = nullptr;
};

// What a dialog run under a script returns when the steps left it open and the script had to end it.
inline constexpr INT_PTR kStuck = 99;

// Shows the dialog modally while the steps play the user inside its loop; kStuck when they left it open. No step
// starts while busy answers true (LoopScript::HoldWhile).
template <class Dialog>
INT_PTR RunScripted(Dialog& dialog, std::vector<LoopScript::Step> steps, std::function<bool()> busy = nullptr) {
  LoopScript script(std::move(steps), [&dialog] { dialog.EndDialog(kStuck); });
  if (busy) script.HoldWhile(std::move(busy));
  return dialog.DoModal();
}

// A dialog class whose Run shows it under a script (RunScripted).
template <class Dialog>
class Scripted : public Dialog {
 public:
  using Dialog::Dialog;
  INT_PTR Run(std::vector<LoopScript::Step> steps) { return RunScripted(*this, std::move(steps)); }
};
