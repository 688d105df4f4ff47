#include "tests/gui/support/loop_script.h"

namespace {

thread_local LoopScript* running = nullptr;

// Ticks after the last step before the loop counts as stuck.
constexpr int kStuckTicks = 50;
// How long steps may be held before the loop counts as stuck.
constexpr DWORD kHoldLimitMs = 30000;

}  // namespace

LoopScript::LoopScript(std::vector<Step> steps, Step stuck)
    : steps_(std::move(steps)), stuck_(std::move(stuck)), outer_(running) {
  running = this;
  timer_ = SetTimer(nullptr, 0, 1, Tick);
}

LoopScript::~LoopScript() {
  KillTimer(nullptr, timer_);
  // A script made inside a step (for a window that step opens) hands the loop back to the step's script.
  if (running == this) running = outer_;
}

void CALLBACK LoopScript::Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (running) running->RunNext();
}

void LoopScript::RunNext() {
  if (busy_ && busy_()) {
    if (!holding_) {
      holding_ = true;
      held_since_ = GetTickCount();
    }
    if (GetTickCount() - held_since_ > kHoldLimitMs && !got_stuck_) {
      got_stuck_ = true;
      if (stuck_) stuck_();
    }
    return;
  }
  holding_ = false;
  if (next_ < steps_.size()) {
    // The step may run a nested loop (a message box): the next one waits until it is back.
    const size_t step = next_++;
    KillTimer(nullptr, timer_);
    steps_[step]();
    timer_ = SetTimer(nullptr, 0, 1, Tick);
    return;
  }
  if (++idle_ticks_ == kStuckTicks && !got_stuck_) {
    got_stuck_ = true;
    if (stuck_) stuck_();
  }
}
