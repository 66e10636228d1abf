// The show document on its own, beside the navigator it fills: what it asks of the rest of the show
// through its hooks when another show takes the open one's place, a mirrored show, and a file dropped on
// a playing cell.
#include "ManualRuntime.h"
#include "TempDir.h"
#include "ViewModelFakes.h"

#include "core/localisation/LocalizationService.h"
#include "viewmodels/session/ShowDocument.h"
#include "viewmodels/session/ShowNavigator.h"
#include "viewmodels/themes/ThemeResources.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using kv::ShowDocument;
using kv::ShowNavigator;
using kv::SoundButtonViewModel;

namespace {

// Joins a real document to a real navigator, each calling the other through hooks, and records
// what the document asks for in log and retired. The 2 by 2 grid keeps the sums small: four
// buttons to a page.
struct DocumentHarness {
    DocumentHarness()
    {
        ShowNavigator::Hooks nh;
        nh.Grid = [] { return ShowNavigator::GridShape{2, 2}; };
        // Reads doc only when a button is asked for, so the navigator can be built before the
        // document. It also means that no page may be made until doc is set, which is why
        // InitializeGroups comes last in this constructor.
        nh.CreateButton = [this](int index) { return doc->CreateButton(index); };
        nh.HideButton = [](SoundButtonViewModel*) {};
        nh.StopButton = [](SoundButtonViewModel*) {};
        nh.RetireButton = [](SoundButtonViewModel*) {};
        nh.PageShown = [](kv::GroupItem&, const QString&, const kv::ButtonList&) {};
        nh.PagesEdited = [] {};
        nav = std::make_unique<ShowNavigator>(loc, culture, std::move(nh), &owner);
        supers = new kv::ObjectList<SoundButtonViewModel>(&owner);

        ShowDocument::Hooks dh;
        dh.StopShow = [this] { log << QStringLiteral("stop show"); };
        dh.ForgetCue = [this] { log << QStringLiteral("forget cue"); };
        // The navigator lets go of the button before it is handed to deleteLater, which only posts
        // the deletion. The pointer therefore stays good until a test sends the deferred deletes.
        dh.RetireButton = [this](SoundButtonViewModel* b) {
            ++retired;
            nav->ForgetButton(b);
            b->deleteLater();
        };
        dh.StatusText = [this](const QString& text, double seconds) {
            log << QStringLiteral("status %1 (%2 s)").arg(text).arg(seconds);
        };
        doc = std::make_unique<ShowDocument>(loc, settings, link, runtime.Runtime(), engine, &theme, *nav, *supers,
                                             std::move(dh), &owner);
        // The super buttons are numbered 100 to 103, apart from the page buttons, and are made by
        // the document like the rest so that they get the same theme and tracking.
        for (int i = 0; i < 4; ++i) supers->append(doc->CreateButton(100 + i));
        nav->InitializeGroups();
    }
    // The document holds a reference to the navigator, so it goes first. Resetting both here also
    // keeps log and retired, declared below them, alive for any hook that still runs while they
    // are torn down.
    ~DocumentHarness()
    {
        doc.reset();
        nav.reset();
    }
    QString Path(const char* name) const { return QString::fromStdString((dir / name).string()); }

    kvtest::TempDir dir;
    kvtest::ManualRuntime runtime;
    kvtest::RecordingAudioEngine engine;
    kv::LocalizationService loc;
    kv::FixedCulture culture{QLocale(QLocale::English, QLocale::UnitedStates)};
    kvtest::MemorySettingsStore settings;
    kvtest::RecordingShowLink link;
    kv::ThemeResources theme;
    QObject owner;
    kv::ObjectList<SoundButtonViewModel>* supers = nullptr;
    std::unique_ptr<ShowNavigator> nav;
    std::unique_ptr<ShowDocument> doc;
    QStringList log;
    int retired = 0;
};

} // namespace

// The old show's cues stop before the file is read; only a show that loaded whole takes the place of
// the open one, whose buttons then all leave it.
TEST(ShowDocument, AnotherShowStopsTheOpenOneAndRetiresItsButtonsOnlyWhenItLoaded)
{
    DocumentHarness h;
    h.nav->SoundButtons().at(0)->SetFilePath(QStringLiteral("/audio/a.wav"));
    ASSERT_TRUE(h.doc->SaveSet(h.Path("show.kvs")));

    // A file that cannot be read still costs the running cues, but goes no further: the cue is not
    // forgotten and no button is retired.
    EXPECT_FALSE(h.doc->LoadSet(h.Path("missing.kvs")));
    EXPECT_EQ(h.log, QStringList{"stop show"});
    EXPECT_EQ(h.retired, 0);

    h.log.clear();
    ASSERT_TRUE(h.doc->LoadSet(h.Path("show.kvs")));
    EXPECT_EQ(h.log, (QStringList{"stop show", "forget cue"}));
    // Ten groups of one page with four buttons each, and four super buttons: 44 in all.
    EXPECT_EQ(h.retired, 10 * 4 + 4) << "every page button and every super button";
    EXPECT_EQ(h.nav->SelectedGroup()->LetterText(), "F");
    // The old buttons have been retired, so this path can only have come from the file.
    EXPECT_EQ(h.nav->SoundButtons().at(0)->FilePath(), "/audio/a.wav");
    EXPECT_FALSE(h.doc->IsDirty());

    // The new show's buttons are followed by the change tracking.
    h.nav->SoundButtons().at(1)->SetTitle(QStringLiteral("Door"));
    // The load left the show clean, so this can only be the title edit on a newly read button.
    EXPECT_TRUE(h.doc->IsDirty());
    // Nothing in the test runs an event loop, so the retired buttons are deleted here, while the
    // harness still stands.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every button of the show, made new or read from a file, reads its colours from the theme it was given.
TEST(ShowDocument, ItsButtonsTakeTheirColoursFromTheTheme)
{
    DocumentHarness h;
    // Set after the harness has made its buttons, so a colour copied when a button was created
    // would not pass. Page buttons and super buttons read different keys.
    h.theme.Set(QStringLiteral("ThemeDefaultCellBackground"), kv::ThemeValue::FromString(QStringLiteral("#102030")));
    // The brush value carries its alpha in the top byte; the button reports only the colour part,
    // #405060.
    h.theme.Set(QStringLiteral("ThemeSuperCellBackgroundBrush"), kv::ThemeValue::FromBrush(0xFF405060));
    EXPECT_EQ(h.nav->SoundButtons().at(0)->BaseColorHex(), "#102030");
    EXPECT_EQ(h.supers->at(0)->BaseColorHex(), "#405060");

    ASSERT_TRUE(h.doc->SaveSet(h.Path("show.kvs")));
    ASSERT_TRUE(h.doc->LoadSet(h.Path("show.kvs")));
    // These are other buttons than before, made while the file was read, and they must be tied to
    // the theme as well.
    EXPECT_EQ(h.nav->SoundButtons().at(0)->BaseColorHex(), "#102030");
    EXPECT_EQ(h.supers->at(0)->BaseColorHex(), "#405060");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ShowDocument, AMirroredShowIsNeitherTheLastProjectNorWritten)
{
    DocumentHarness h;
    ASSERT_TRUE(h.doc->SaveSet(h.Path("own.kvs")));
    ASSERT_TRUE(h.doc->SaveSet(h.Path("host.kvs")));
    // Both files were just saved, so own.kvs is loaded to make it, and not host.kvs, the stored
    // last project that the mirror must leave alone.
    ASSERT_TRUE(h.doc->LoadSet(h.Path("own.kvs")));
    ASSERT_EQ(h.settings.GetSetting("LastSetFilePath", ""), h.Path("own.kvs").toStdString());

    // The second argument marks the show as a mirror. Its path becomes the current one, but the
    // stored setting stays on own.kvs.
    ASSERT_TRUE(h.doc->LoadSet(h.Path("host.kvs"), true));
    EXPECT_TRUE(h.doc->IsMirrorShow());
    EXPECT_EQ(h.doc->CurrentFilePath(), h.Path("host.kvs"));
    EXPECT_EQ(h.settings.GetSetting("LastSetFilePath", ""), h.Path("own.kvs").toStdString());
    // Even an outright request to remember the open show changes nothing while it is a mirror.
    h.doc->RememberAsLastSet();
    EXPECT_EQ(h.settings.GetSetting("LastSetFilePath", ""), h.Path("own.kvs").toStdString());

    // Gives the autosave something to write; on an unchanged show, an empty work queue would prove
    // nothing.
    h.nav->SoundButtons().at(0)->SetTitle(QStringLiteral("Changed"));
    h.doc->AutoSaveActiveSet();
    EXPECT_EQ(h.runtime.RunQueuedWork(), 0) << "a mirror is never autosaved";

    // A later own show is this machine's again.
    ASSERT_TRUE(h.doc->LoadSet(h.Path("own.kvs")));
    EXPECT_FALSE(h.doc->IsMirrorShow());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ShowDocument, AFileDroppedOnAPlayingCellIsRefusedOnTheStatusLine)
{
    DocumentHarness h;
    SoundButtonViewModel* playing = h.nav->SoundButtons().at(0);
    playing->SetFilePath(QStringLiteral("/audio/rain.wav"));
    playing->SetIsPlaying(true);
    // The playing flag alone decides here; no audio is started. The cell must keep its file, with
    // no work queued for the other one.
    h.doc->LoadSoundIntoViewModel(playing, QStringLiteral("/audio/other.wav"));
    EXPECT_EQ(playing->FilePath(), "/audio/rain.wav");
    // One entry means the refusal stops no show and forgets no cue. The message itself is left
    // open, so only the frame that the harness puts round it is compared, with the two seconds it
    // stays up.
    ASSERT_EQ(h.log.size(), 1);
    EXPECT_TRUE(h.log.at(0).startsWith(QStringLiteral("status "))) << h.log.at(0).toStdString();
    EXPECT_TRUE(h.log.at(0).endsWith(QStringLiteral("(2 s)"))) << h.log.at(0).toStdString();
    EXPECT_EQ(h.runtime.RunQueuedWork(), 0) << "nothing is measured";
}
