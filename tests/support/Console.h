#pragma once
// What one call writes to the console.
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace kvtest {

// Assertions inside the call would be swallowed with its output: keep them outside.
template <class F>
std::string Console(F&& f)
{
    ::testing::internal::CaptureStdout();
    std::forward<F>(f)();
    return ::testing::internal::GetCapturedStdout();
}

} // namespace kvtest
