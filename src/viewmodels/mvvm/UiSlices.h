#pragma once
// Work of the UI thread cut into slices of a few milliseconds, so that a long list is shown over a few
// frames while the window keeps drawing and answering: a slice runs steps until its time is up, and the
// next one waits behind whatever else the event loop holds. UI thread only.
#include <QObject>

#include <chrono>
#include <functional>

namespace kv {
class ObjectListModel;
}

namespace kv::UiSlices {

// Runs `step` until it returns false (nothing left), the first slice at once. Once `context` is gone
// the work ends between two slices, without `finished`.
void Run(QObject* context, std::function<bool()> step, std::function<void()> finished = {});
// The same, from the next turn of the event loop on.
void RunLater(QObject* context, std::function<bool()> step, std::function<void()> finished = {});

// Puts new rows in place of the rows of `list`, which `owner` owns together with its rows. The old
// rows leave the list at once (one reset: a view drops them together) and, but for those in `kept`,
// are deleted a few at a time from the next turn on. Then `make` gives the row of each index below
// `count` in turn (a new one or one of `kept`; none leaves the index out), and the rows are appended
// in batches, the first one at once. Making stops, without `finished`, as soon as `current` says that a newer replacement
// has begun.
void ReplaceRows(QObject* owner, ObjectListModel& list, int count, std::function<QObject*(int)> make,
                 std::function<bool()> current, std::function<void()> finished, const QList<QObject*>& kept = {});

// Sliced work started and not yet ended; tests and benchmarks wait until none is left.
int Pending();

// What one slice may take: a quarter of a 60-Hz frame by default, leaving the rest to drawing and
// input. Tests set none, so that every step is a slice of its own.
std::chrono::microseconds SliceBudget();
void SetSliceBudget(std::chrono::microseconds budget);

} // namespace kv::UiSlices
