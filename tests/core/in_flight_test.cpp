#include "torvane/core/engine/in_flight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane {
namespace {

// One set taken through a run of claims and releases; each step's look-up is checked after it.
TEST(InFlightSet, ClaimsFindTheirAddressOrFileAmongTheirJobsMessages) {
  enum Op { kAdd, kRemove, kFind };
  struct Step {
    Op op;
    int sequence;  // kAdd, kRemove
    int job_no;    // kAdd, kFind
    std::string address, file;
    InFlightMatch expected;  // kFind
    bool job_7_held;         // after the step
  };
  const std::vector<Step> steps = {
      {kFind, 0, 7, "ann@example.test", "", InFlightMatch::kNone, false},
      {kAdd, 1, 7, "Ann@Example.test", "", {}, true},
      {kFind, 0, 7, "ann@example.TEST", "", InFlightMatch::kAddress, true},
      {kFind, 0, 8, "ann@example.test", "", InFlightMatch::kNone, true},
      {kFind, 0, 7, "ann@example.tes", "", InFlightMatch::kNone, true},
      {kAdd, 2, 7, "b+x@example.test", "/mail/7_b-x@example.test.eml", {}, true},
      {kFind, 0, 7, "b=x@example.test", "/MAIL/7_B-X@example.test.eml", InFlightMatch::kMessageFile, true},
      {kFind, 0, 7, "b=x@example.test", "", InFlightMatch::kNone, true},
      {kFind, 0, 8, "b=x@example.test", "/mail/7_b-x@example.test.eml", InFlightMatch::kNone, true},
      // The address itself counts before its file.
      {kFind, 0, 7, "B+X@example.test", "/mail/7_b-x@example.test.eml", InFlightMatch::kAddress, true},
      // Two messages under one file name: the name stays in use until both are gone.
      {kAdd, 3, 7, "b/x@example.test", "/mail/7_b-x@example.test.eml", {}, true},
      {kRemove, 2, 0, "", "", {}, true},
      {kFind, 0, 7, "b=x@example.test", "/mail/7_b-x@example.test.eml", InFlightMatch::kMessageFile, true},
      {kFind, 0, 7, "b+x@example.test", "", InFlightMatch::kNone, true},
      {kRemove, 3, 0, "", "", {}, true},
      {kFind, 0, 7, "b=x@example.test", "/mail/7_b-x@example.test.eml", InFlightMatch::kNone, true},
      {kRemove, 99, 0, "", "", {}, true},
      // Taken in the room of those let go of, without anything of theirs.
      {kAdd, 4, 8, "ann@example.test", "", {}, true},
      {kFind, 0, 8, "c@example.test", "/mail/7_b-x@example.test.eml", InFlightMatch::kNone, true},
      {kFind, 0, 8, "b/x@example.test", "", InFlightMatch::kNone, true},
      {kRemove, 1, 0, "", "", {}, false},
      {kFind, 0, 7, "ann@example.test", "", InFlightMatch::kNone, false},
      {kFind, 0, 8, "ANN@example.test", "", InFlightMatch::kAddress, false},
  };
  InFlightSet set;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    switch (step.op) {
      case kAdd:
        set.Add(step.sequence, step.job_no, step.address, step.file);
        break;
      case kRemove:
        set.Remove(step.sequence);
        break;
      case kFind:
        EXPECT_EQ(set.Find(step.job_no, step.address, step.file), step.expected);
        break;
    }
    EXPECT_EQ(set.Holds(7), step.job_7_held);
  }
  set.Remove(4);
  EXPECT_TRUE(set.empty());
  EXPECT_FALSE(set.Holds(8));
}

}  // namespace
}  // namespace torvane
