#include "viewmodels/mvvm/UiSlices.h"

#include "viewmodels/mvvm/ObjectListModel.h"
#include "viewmodels/seams/Runtime.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>

#include <memory>

namespace kv::UiSlices {

namespace {

// Rows made or deleted per step: small enough that a step stays far below a slice.
constexpr int kRowsPerStep = 32;

int pending = 0;
std::chrono::microseconds budget{4000};

struct Work {
    QPointer<QObject> context;
    std::function<bool()> step;
    std::function<void()> finished;
};

void RunSlice(const std::shared_ptr<Work>& work)
{
    if (!work->context) {
        --pending;
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const qint64 budgetNs = std::chrono::nanoseconds(budget).count();
    do {
        if (!work->step()) {
            --pending;
            if (work->finished) work->finished();
            return;
        }
    } while (clock.nsecsElapsed() < budgetNs);
    PostToApplicationThread([work] { RunSlice(work); });
}

} // namespace

void Run(QObject* context, std::function<bool()> step, std::function<void()> finished)
{
    ++pending;
    RunSlice(std::make_shared<Work>(Work{context, std::move(step), std::move(finished)}));
}

void RunLater(QObject* context, std::function<bool()> step, std::function<void()> finished)
{
    ++pending;
    auto work = std::make_shared<Work>(Work{context, std::move(step), std::move(finished)});
    PostToApplicationThread([work] { RunSlice(work); });
}

namespace {
// Deletes rows a few at a time, from the next turn on: whatever answered their leaving the list (a
// view's rows) may still hold them now.
void DeleteLater(QObject* owner, QList<QObject*> rows)
{
    if (rows.isEmpty()) return;
    auto left = std::make_shared<QList<QObject*>>(std::move(rows));
    RunLater(owner, [left] {
        for (int i = 0; i < kRowsPerStep && !left->isEmpty(); ++i) delete left->takeLast();
        return !left->isEmpty();
    });
}
} // namespace

void ReplaceRows(QObject* owner, ObjectListModel& list, int count, std::function<QObject*(int)> make,
                 std::function<bool()> current, std::function<void()> finished, const QList<QObject*>& kept)
{
    QList<QObject*> retired;
    const QSet<QObject*> keep(kept.begin(), kept.end());
    for (QObject* row : list.objects())
        if (!keep.contains(row)) retired.append(row);
    list.clear();
    DeleteLater(owner, std::move(retired));
    auto next = std::make_shared<int>(0);
    ObjectListModel* target = &list; // lives as long as its owner, which the slices check
    // The first batch in the step of the reset: a window never draws the list empty in between.
    Run(
        owner,
        [owner, target, count, next, make = std::move(make), current, kept] {
            if (!current()) {
                // Kept rows not shown again would belong to nobody.
                const QList<QObject*>& shown = target->objects();
                const QSet<QObject*> listed(shown.begin(), shown.end());
                QList<QObject*> orphans;
                for (QObject* row : kept)
                    if (!listed.contains(row)) orphans.append(row);
                DeleteLater(owner, std::move(orphans));
                return false;
            }
            QList<QObject*> batch;
            for (; *next < count && batch.size() < kRowsPerStep; ++*next)
                if (QObject* row = make(*next)) batch.append(row);
            target->appendObjects(batch);
            return *next < count;
        },
        [current, finished = std::move(finished)] {
            if (current() && finished) finished();
        });
}

int Pending() { return pending; }

std::chrono::microseconds SliceBudget() { return budget; }

void SetSliceBudget(std::chrono::microseconds value) { budget = value; }

} // namespace kv::UiSlices
