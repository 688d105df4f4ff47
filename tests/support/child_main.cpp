// The main of test programs whose tests run steps in children of their own (child_process.h).
#include "tests/support/child_process.h"

int main(int argc, char** argv) { return test::ChildMain(argc, argv); }
