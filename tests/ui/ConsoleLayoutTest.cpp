// The console display across the window widths the main window allows, with a cue on air: only the centre
// narrows; the level columns narrow and then give way; the title, the clocks and the remaining time stay
// whole inside the console; the retro meter row scales to its place, no meter over another or over the
// remaining time; status lines too long for the title frame end inside it.
#include "AudioFixtures.h"
#include "TempDir.h"
#include "UiTestSupport.h"
#include "app/MainWindow.h"
#include "app/WelcomeWindow.h"
#include "core/localisation/LocalizationService.h"
#include "viewmodels/grid/SoundButtonViewModel.h"
#include "viewmodels/main/MainWindowViewModel.h"

#include <QTest>

using namespace kv;

namespace {

// A main button ("Overture") and a super key playing a tone on the silent device, so the status tick
// keeps them on air and the source switch shows.
struct OnAirConsole {
    kvtest::TempDir audio;
    kvtest::TestApp t;
    MainWindow* main = nullptr;
    MainWindowViewModel* vm = nullptr;
    QQuickWindow* window = nullptr;

    OnAirConsole(const char* theme, const char* culture)
    {
        main = t.OpenMainWindow(QString::fromUtf8(culture));
        kvtest::ProcessEvents();
        vm = main ? main->ViewModel() : nullptr;
        window = main ? main->Window() : nullptr;
        if (!window) return;
        main->SelectTheme(QString::fromLatin1(theme));
        vm->SetIsVuVisible(true);
        vm->SetIsMultiPlay(true); // the super key joins the main button instead of stopping it
        const auto tone = audio / "tone.wav";
        kvtest::writeWav(tone, kvtest::sine(44100, 1, 30.0, 440, 0.2));
        for (SoundButtonViewModel* cue : {vm->SoundButtons().at(0), vm->SuperButtons().at(0)}) {
            cue->SetFilePath(QString::fromStdString(tone.string()));
            cue->SetTitle(QStringLiteral("Overture"));
            vm->PlayButton(cue);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return vm->IsBothPlaying(); }, 10000)); // from the next status tick
    }
    ~OnAirConsole() { LocalizationService::Instance().SetCurrentLanguage("en"); }

    void Resize(int width) const
    {
        window->resize(width, 900);
        kvtest::ProcessEvents();
        window->grabWindow(); // lays out and draws a frame now, so rows and texts are placed
    }
    QQuickItem* Item(const char* name) const { return kvtest::Named<QQuickItem>(window, name); }
    QRectF Rect(const char* name, const char* relativeTo = "ConsoleDisplay") const
    {
        QQuickItem* item = Item(name);
        QQuickItem* base = Item(relativeTo);
        if (!item || !base) {
            ADD_FAILURE() << "missing " << name << " or " << relativeTo;
            return {};
        }
        return item->mapRectToItem(base, QRectF(0, 0, item->width(), item->height()));
    }
    bool Shown(const char* name) const { return Item(name) && Item(name)->isVisible(); }
};

bool Inside(const QRectF& inner, const QRectF& outer)
{
    const double e = 0.5; // rounding of scaled geometry
    return inner.left() >= outer.left() - e && inner.top() >= outer.top() - e && inner.right() <= outer.right() + e
           && inner.bottom() <= outer.bottom() + e;
}

bool Apart(const QRectF& a, const QRectF& b) { return !a.adjusted(0.5, 0.5, -0.5, -0.5).intersects(b); }

std::string Text(const QRectF& r)
{
    return "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
           + std::to_string(r.height()) + ")";
}

const int kWidths[] = {980, 1100, 1280, 1600, 1920};

} // namespace

TEST(ConsoleLayout, TitleClocksAndRemainingStayWholeAtEveryWidth)
{
    for (const char* theme : {"Default Dark", "Black Gold", "Dark Mecha"}) {
        for (const char* culture : {"en-US", "zh-CN"}) {
            SCOPED_TRACE(std::string(theme) + " " + culture);
            OnAirConsole c(theme, culture);
            ASSERT_TRUE(c.window);
            const bool retro = c.vm->IsRetroSkin();
            for (int width : kWidths) {
                SCOPED_TRACE(width);
                c.Resize(width);
                ASSERT_EQ(c.window->width(), width);
                const QRectF centre(QPointF(), c.Item("CentreGrid")->size());
                const QRectF console = c.Rect("ConsoleDisplay", "CentreGrid");
                const QRectF inConsole(QPointF(), console.size());
                EXPECT_TRUE(Inside(console, centre)) << Text(console);
                EXPECT_GE(console.width(), 200);
                // The level columns keep beside the console, or give way.
                if (c.Shown("OutputColumn")) {
                    EXPECT_LE(c.Rect("OutputColumn", "CentreGrid").right() + 8, console.left() - 10 + 0.5);
                }
                if (c.Shown("InputColumn")) {
                    EXPECT_GE(c.Rect("InputColumn", "CentreGrid").left(), console.right());
                }
                EXPECT_EQ(c.Shown("OutputColumn"), c.Shown("InputColumn"));

                // Title in its frame, the frame in the console.
                ASSERT_TRUE(c.Shown("NowPlayingTitleText"));
                EXPECT_EQ(c.Item("NowPlayingTitleText")->property("text").toString(), QStringLiteral("Overture"));
                EXPECT_FALSE(c.Item("NowPlayingTitleText")->property("truncated").toBool());
                EXPECT_TRUE(Inside(c.Rect("NowPlayingTitleText"), c.Rect("NowPlayingTitle")));
                EXPECT_TRUE(Inside(c.Rect("NowPlayingTitle"), inConsole));

                // Elapsed and total: the clock of the face, whole and readable. The compact retro face gives
                // its large clock up for the meters and keeps the remaining time below.
                const char* clock = retro ? "RetroClock" : "ModernClock";
                const bool clockShown = !retro || width >= 1580;
                ASSERT_EQ(c.Shown(clock), clockShown);
                if (clockShown) {
                    const QByteArray elapsed = QByteArray(clock) + "Elapsed", total = QByteArray(clock) + "Total";
                    const QRectF e = c.Rect(elapsed.constData()), t = c.Rect(total.constData());
                    EXPECT_TRUE(Inside(e, inConsole)) << Text(e);
                    EXPECT_TRUE(Inside(t, inConsole)) << Text(t);
                    EXPECT_TRUE(Apart(e, t));
                    EXPECT_GT(e.height(), 20); // still readable
                }

                // Remaining, whole, right of the source switch, above the timeline.
                ASSERT_TRUE(c.Shown("RemainingTime"));
                ASSERT_TRUE(c.Shown("WaveformSourceSwitch"));
                const QRectF readout = c.Rect("RemainingReadout");
                EXPECT_TRUE(Inside(readout, inConsole)) << Text(readout);
                EXPECT_TRUE(Inside(c.Rect("RemainingTime"), readout));
                EXPECT_LE(c.Rect("WaveformSourceSwitch").right(), readout.left());
                EXPECT_LE(readout.bottom(), c.Rect("WaveformTimeline").top());
            }
        }
    }
}

TEST(ConsoleLayout, RetroMetersScaleToTheirPlaceWithoutOverlap)
{
    const char* const frames[] = {"MainOutVuFrame", "MainInVuFrame", "MasterVuFrame", "SuperOutVuFrame", "SuperInVuFrame"};
    for (const char* theme : {"Black Gold", "Silver Hi-Fi", "Cyber HUD", "Dark Mecha"}) {
        SCOPED_TRACE(theme);
        OnAirConsole c(theme, "en-US");
        ASSERT_TRUE(c.window);
        for (int width : kWidths) {
            SCOPED_TRACE(width);
            c.Resize(width);
            const QRectF inConsole(QPointF(), c.Item("ConsoleDisplay")->size());
            const QRectF strip = c.Rect("ConsoleStrip");
            const QRectF title = c.Rect("NowPlayingTitle");
            std::vector<QRectF> shown;
            for (const char* name : frames)
                if (c.Shown(name)) shown.push_back(c.Rect(name));
            EXPECT_EQ(int(shown.size()), width >= 1580 ? 5 : width >= 1200 ? 3 : 1);
            ASSERT_EQ(c.Shown("RetroClock"), width >= 1580);
            if (c.Shown("RetroClock")) shown.push_back(c.Rect("RetroClock"));
            for (std::size_t i = 0; i < shown.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_TRUE(Inside(shown[i], inConsole)) << Text(shown[i]);
                EXPECT_LE(shown[i].bottom(), strip.top() + 0.5) << Text(shown[i]) << " strip " << Text(strip);
                EXPECT_GE(shown[i].top(), title.bottom() - 0.5) << Text(shown[i]);
                for (std::size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_TRUE(Apart(shown[i], shown[j])) << Text(shown[i]) << " " << Text(shown[j]);
            }
            // Frames keep their proportions, and the master stays centred.
            const QRectF master = c.Rect("MasterVuFrame");
            EXPECT_NEAR(master.width() / master.height(), 136.0 / 68.0, 0.02);
            EXPECT_NEAR(master.center().x(), inConsole.center().x(), 1.0);
            EXPECT_LE(master.width(), 136);
        }
        // The row grows with the room it gets.
        c.Resize(1280);
        const double narrow = c.Item("MasterVuFrame")->width();
        c.Resize(1920);
        EXPECT_GT(c.Item("MasterVuFrame")->width(), narrow);
    }
}

TEST(ConsoleLayout, LongStatusLinesEndInsideTheTitleFrame)
{
    for (const char* culture : {"en-US", "zh-CN"}) {
        SCOPED_TRACE(culture);
        OnAirConsole c("Default Dark", culture);
        ASSERT_TRUE(c.window);
        for (const QString& line : {QStringLiteral("Sort Mode: ON (Drag and drop buttons/pages to reorder)"),
                                    QStringLiteral("Now Playing: A very long cue title that an operator typed in full, "
                                                   "with the act, the scene and the cue number")}) {
            SCOPED_TRACE(line.toStdString());
            c.vm->SetNowPlayingText(line);
            for (int width : {980, 1280}) {
                SCOPED_TRACE(width);
                c.Resize(width);
                const QRectF text = c.Rect("NowPlayingTitleText");
                EXPECT_TRUE(Inside(text, c.Rect("NowPlayingTitle"))) << Text(text);
                EXPECT_TRUE(c.Item("NowPlayingTitleText")->property("truncated").toBool());
            }
        }
    }
}
