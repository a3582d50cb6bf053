// SPDX-License-Identifier: GPL-3.0-or-later
// The one GoogleTest helper of the test support, apart so that the fakes need no GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include "runtime/failure.hpp"

namespace kunnat::support {

// The error number an action fails with; a test failure when it does not fail at all.
template <class Action>
runtime::ErrorNumber failureOf(Action&& action) {
  try {
    action();
  } catch (const runtime::Failure& failure) {
    return failure.number();
  }
  ADD_FAILURE() << "the action did not fail";
  return runtime::ErrorNumber{};
}

}  // namespace kunnat::support
