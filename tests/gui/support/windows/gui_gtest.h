// GoogleTest in a Windows program: built by this build's compiler for Windows, so its header sees the same macros.
#pragma once

#include <gtest/gtest.h>
