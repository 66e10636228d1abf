/*
 * Sums finished runs into one total and adds the current run only on reading; a second start or
 * stop in a row changes nothing.
 */
#include "viewmodels/session/Stopwatch.h"

namespace kv {

void Stopwatch::Start()
{
    if (running_) return;
    startedAt_ = clock_->SteadyNow();
    running_ = true;
}

void Stopwatch::Stop()
{
    if (!running_) return;
    accumulated_ += clock_->SteadyNow() - startedAt_;
    running_ = false;
}

void Stopwatch::Reset()
{
    running_ = false;
    accumulated_ = std::chrono::nanoseconds{0};
}

std::chrono::nanoseconds Stopwatch::Elapsed() const
{
    return running_ ? accumulated_ + (clock_->SteadyNow() - startedAt_) : accumulated_;
}

} // namespace kv
