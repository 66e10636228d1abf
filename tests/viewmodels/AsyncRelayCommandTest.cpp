// A command whose run ends later: refused and not executable while pending, executable again after its
// completion, which counts once.
#include "viewmodels/mvvm/AsyncRelayCommand.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using kv::AsyncRelayCommand;

TEST(AsyncRelayCommand, RefusesANewRunWhileOneIsPending)
{
    QObject owner;
    int runs = 0;
    AsyncRelayCommand::Completion pending;
    // The handler keeps its completion instead of calling it, which leaves the run pending until
    // the test ends it.
    auto* command = AsyncRelayCommand::Create(&owner, [&](AsyncRelayCommand::Completion done) {
        ++runs;
        pending = std::move(done);
    });
    QSignalSpy changed(command, &kv::RelayCommand::canExecuteChanged);
    QSignalSpy completed(command, &AsyncRelayCommand::completed);
    EXPECT_TRUE(command->canExecute());

    command->execute();
    EXPECT_FALSE(command->canExecute());
    EXPECT_TRUE(command->IsRunning());
    command->execute();
    EXPECT_EQ(runs, 1);

    pending();
    pending(); // a second call changes nothing
    EXPECT_TRUE(command->canExecute());
    EXPECT_EQ(completed.count(), 1);
    // One change came when the run began and one when it ended; the refused execute and the second
    // completion added none.
    EXPECT_EQ(changed.count(), 2);
    command->execute();
    EXPECT_EQ(runs, 2);
}

TEST(AsyncRelayCommand, PassesItsParameterAsTheObjectType)
{
    QObject owner, item;
    QObject* seen = &owner;
    auto* command = AsyncRelayCommand::CreateWithObject<QObject>(&owner, [&](QObject* p, AsyncRelayCommand::Completion done) {
        seen = p;
        done();
    });
    command->execute(QVariant::fromValue(&item));
    EXPECT_EQ(seen, &item);
    EXPECT_TRUE(command->canExecute());
    // A parameter of the wrong type does not stop the run: the handler is called with null, so it
    // has to expect that.
    command->execute(QVariant(42));
    EXPECT_EQ(seen, nullptr);
}

TEST(AsyncRelayCommand, ACompletionAfterTheCommandIsGoneDoesNothing)
{
    AsyncRelayCommand::Completion pending;
    {
        // The command goes with its owner at the end of this block, while the copied completion
        // lives on outside it.
        QObject owner;
        auto* command = AsyncRelayCommand::Create(&owner, [&](AsyncRelayCommand::Completion done) { pending = done; });
        command->execute();
    }
    pending();
    // Getting here is the whole check: the late call did not reach into the destroyed command.
    SUCCEED();
}
