// The welcome view model without a window: opening hands the path over, a vanished entry is dropped
// without opening, and a rename goes through the prompt it was given.
#include "viewmodels/tools/welcome/WelcomeViewModel.h"

#include "ManualRuntime.h"
#include "SettingsTestSupport.h"
#include "ShowFixture.h"

#include "core/localisation/LocalizationService.h"
#include "core/projectfile/PersistenceService.h"
#include "viewmodels/seams/SettingsStore.h"
#include "viewmodels/seams/UiServices.h"

#include <QSignalSpy>

using kv::SettingsService;
using kv::WelcomeViewModel;

namespace {

// Replaces the window's side of the view model with recorders: opened collects the paths handed
// over, and prompts collects each question as "title|default text".
class WelcomeViewModelTest : public kvtest::SettingsFixture {
protected:
    kvtest::TempDir shows;
    kvtest::ManualRuntime runtime;
    kv::DatabaseSettingsStore settingsStore;
    kv::FixedCulture culture{QLocale(QLocale::English, QLocale::UnitedStates)};
    QStringList opened;
    QStringList prompts;
    // The answer callback of the latest prompt, kept so that a test can reply after the click has
    // returned, as a real dialog would.
    WelcomeViewModel::PromptAnswer promptAnswer;

    void SetUp() override
    {
        SettingsService::Initialize();
        kv::LocalizationService::Instance().SetCurrentLanguage("en");
    }

    // Both callbacks capture the fixture, so the view model must not outlive it; the tests hold it
    // in a local.
    std::unique_ptr<WelcomeViewModel> Make()
    {
        const kv::UiServices services{&kv::NoAudioEngine(), &settingsStore, &kv::LocalizationService::Instance(),
                                      &culture, runtime.Runtime()};
        return std::make_unique<WelcomeViewModel>(
            services,
            [this](const QString& title, const QString&, const QString& defaultText, WelcomeViewModel::PromptAnswer answer) {
                prompts << title + u'|' + defaultText;
                promptAnswer = std::move(answer);
            },
            [this](const QString& path) { opened << path; });
    }

    // Saves a real show file, because opening and renaming depend on the file being there. The
    // returned string is the form stored in the recent list.
    std::string Show(const std::string& name)
    {
        const auto path = shows / name;
        kvtest::Console([&] { kv::PersistenceService::SaveSet(path, kvtest::fullShow(1, 1, 2)); });
        return path.string();
    }
};

} // namespace

TEST_F(WelcomeViewModelTest, OpeningHandsThePathOverAndAVanishedEntryIsDropped)
{
    const std::string gala = Show("Gala.kvs");
    const std::string gone = (shows / "Gone.kvs").string();
    // "Gone.kvs" is listed but was never written, and it stands first, so row 1 is the show that
    // exists.
    SettingsService::SaveRecentProjects({gone, gala});
    auto vm = Make();
    ASSERT_EQ(vm->RecentProjects().size(), 2);

    vm->OnRecentSelectionChanged(1);
    vm->OnOpenSelectedProjectClick();
    EXPECT_EQ(opened, QStringList{QString::fromStdString(gala)});
    // Opening moves the show to the front of the stored list, which pushes "Gone.kvs" to row 1 for
    // the second half of the test.
    EXPECT_EQ(SettingsService::GetRecentProjects().front(), gala);

    vm->LoadRecentProjects(); // as the next welcome window reads it
    // The spy is attached after the reload, so the single signal expected below comes from
    // dropping the entry.
    QSignalSpy rows(vm.get(), &WelcomeViewModel::recentProjectsChanged);
    vm->OnRecentSelectionChanged(1); // "Gone.kvs", now second
    kvtest::Console([&] { vm->OnOpenSelectedProjectClick(); });
    // Still 1 from the first opening: the missing file was not handed over. Its entry is gone from
    // the settings, and the selection falls back to -1 instead of sliding to another row.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(SettingsService::GetRecentProjects(), std::vector<std::string>{gala});
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(vm->SelectedIndex(), -1);
}

TEST_F(WelcomeViewModelTest, RenamingAsksThePromptAndMovesTheFile)
{
    const std::string gala = Show("Gala.kvs");
    SettingsService::SaveRecentProjects({gala});
    auto vm = Make();
    vm->OnRecentSelectionChanged(0);
    vm->OnRenameProjectClick();
    // Asserted, not expected, because prompts[0] is read next.
    ASSERT_EQ(prompts.size(), 1);
    // The prompt offers the file name without its folder and extension.
    EXPECT_TRUE(prompts[0].endsWith(QStringLiteral("|Gala"))) << prompts[0].toStdString();
    // The spaces around the typed name are trimmed and the extension is put back, so " Finale "
    // ends up as "Finale.kvs" in the same folder. The recent entry follows the move, and nothing
    // is opened.
    promptAnswer(true, QStringLiteral(" Finale "));
    const std::string renamed = (shows / "Finale.kvs").string();
    EXPECT_EQ(SettingsService::GetRecentProjects(), std::vector<std::string>{renamed});
    EXPECT_TRUE(std::filesystem::exists(renamed));
    EXPECT_TRUE(opened.isEmpty());
}
