// The service container, the application's registrations and the view locator.
#include "UiTestSupport.h"
#include "app/LocObject.h"
#include "app/ServiceContainer.h"
#include "app/ViewLocator.h"
#include "app/ViewModelRegistrations.h"
#include "core/localisation/LocalizationService.h"
#include "core/settings/SettingsService.h"
#include "core/sync/SyncService.h"
#include "viewmodels/seams/SyncShowLink.h"

#include <QMetaType>
#include <stdexcept>

using namespace kv;

namespace kvtest {

// Counts constructions in a static that lasts for the whole process, so a test compares it with an
// earlier reading and not with zero.
struct Counter {
    static inline int Created = 0;
    Counter() { ++Created; }
};

// A view model whose view exists: "kvtest::FoundViewModel" -> "kvtest::FoundView".
class FoundViewModel : public QObject {
    Q_OBJECT
};

class FoundView : public QQuickItem {
    Q_OBJECT
public:
    // Q_INVOKABLE enters the constructor in the meta-object, which lets code that knows the type
    // only at run time create an instance.
    Q_INVOKABLE explicit FoundView(QQuickItem* parent = nullptr) : QQuickItem(parent) {}
};

// No SearchWindowView stands beside it in this namespace, which makes it the case of a view that
// cannot be found.
class SearchWindowViewModel : public QObject {
    Q_OBJECT
};

} // namespace kvtest

TEST(ServiceContainer, SingletonsAreSharedAndTransientsAreNew)
{
    ServiceContainer services;
    int existing = 7;
    // The container hands out this very variable and no copy, as the address check below shows, so
    // it has to stay alive while it is being resolved.
    services.AddSingletonInstance<int>(existing);
    services.AddSingleton<kvtest::Counter>();
    // The factory receives the container and resolves its own dependency when it runs. With the
    // int registered as 7 it makes "made with 7".
    services.AddTransient<std::string>([](ServiceContainer& c) {
        return std::make_shared<std::string>("made with " + std::to_string(*c.GetService<int>()));
    });

    EXPECT_EQ(services.GetService<int>().get(), &existing);
    const int before = kvtest::Counter::Created;
    EXPECT_FALSE(services.IsRegistered<double>());
    EXPECT_EQ(kvtest::Counter::Created, before); // built on first resolution only
    auto a = services.GetService<kvtest::Counter>();
    auto b = services.GetService<kvtest::Counter>();
    EXPECT_EQ(a, b);
    // Two resolutions raise the count by one, so the second got the stored object and not merely
    // an equal one.
    EXPECT_EQ(kvtest::Counter::Created, before + 1);

    auto s1 = services.GetService<std::string>();
    auto s2 = services.GetService<std::string>();
    EXPECT_NE(s1, s2);
    EXPECT_EQ(*s1, "made with 7");

    // An unregistered type gives null from GetService but throws from GetRequiredService, so only
    // callers of the first need a null check.
    EXPECT_EQ(services.GetService<double>(), nullptr);
    EXPECT_THROW(services.GetRequiredService<double>(), std::logic_error);
}

TEST(ServiceContainer, ApplicationRegistrations)
{
    kvtest::TestApp t;
    ServiceContainer* services = App::ServiceProvider();
    ASSERT_TRUE(services);

    auto loc = services->GetService<LocalizationService>();
    // The container, the process-wide accessor and the QML-facing object must share one service,
    // or a language set through one would not reach the others.
    EXPECT_EQ(loc.get(), &LocalizationService::Instance());
    EXPECT_EQ(loc.get(), &t.app.Loc()->Service());

    EXPECT_EQ(services->GetService<IThemeService>(), services->GetService<IThemeService>());
    EXPECT_TRUE(dynamic_cast<ThemeService*>(services->GetService<IThemeService>().get()));
    EXPECT_EQ(services->GetService<SettingsService>(), services->GetService<SettingsService>());

    // One host/standby link for the program, which every show reaches through the show link.
    auto sync = services->GetService<ISyncService>();
    EXPECT_EQ(sync, services->GetService<ISyncService>());
    EXPECT_TRUE(dynamic_cast<SyncService*>(sync.get()));
    auto* link = dynamic_cast<SyncShowLink*>(services->GetService<IShowLink>().get());
    ASSERT_TRUE(link);
    EXPECT_EQ(&link->Sync(), sync.get());

    // A new main view model per resolution.
    auto first = services->GetService<MainWindowViewModel>();
    auto second = services->GetService<MainWindowViewModel>();
    ASSERT_TRUE(first && second);
    // Both pointers are still held here, so the addresses cannot match or differ through reuse of
    // freed memory.
    EXPECT_NE(first, second);
}

TEST(ServiceContainer, OpeningAMainViewModelInitialisesItWithThePath)
{
    kvtest::TestApp t;
    ServiceContainer* services = App::ServiceProvider();
    const QString path = QString::fromStdString((t.xdgData / "Gala.kvs").string());
    {
        // The writer lives only in this block. What the next view model shows must therefore come
        // from the saved file, with the added page "Encore" as the mark to look for.
        auto writer = services->GetRequiredService<MainWindowViewModel>();
        writer->InitializeGroups();
        writer->Groups().at(0)->Pages()->append(QStringLiteral("Encore"));
        ASSERT_TRUE(writer->SaveSet(path));
    }

    auto opened = OpenMainViewModel(*services, path);
    EXPECT_EQ(opened->CurrentFilePath(), path);
    EXPECT_TRUE(opened->Groups().at(0)->Pages()->contains(QStringLiteral("Encore")));
    // Loading fills groups and pages but must not count as an edit.
    EXPECT_FALSE(opened->IsDirty());
    EXPECT_EQ(opened->WindowTitle(), QStringLiteral("Korvalinde - Gala.kvs"));

    // An empty path opens nothing, unlike none, which opens the last project.
    EXPECT_EQ(OpenMainViewModel(*services, QString())->CurrentFilePath(), QString());
    // The last project is still the saved path, so opening with an empty path just before did not
    // replace it.
    EXPECT_EQ(OpenMainViewModel(*services, std::nullopt)->CurrentFilePath(), path);
}

TEST(ViewLocator, MatchesViewModelsAndBuildsByName)
{
    kvtest::TestApp t;
    ViewLocator locator(t.app.Engine());
    EXPECT_FALSE(ViewLocator::Match(nullptr));
    QObject plain;
    EXPECT_FALSE(ViewLocator::Match(&plain));
    EXPECT_EQ(locator.Build(nullptr), nullptr);

    kvtest::SearchWindowViewModel search;
    // The trailing "ViewModel" becomes "View" and the namespace stays in front.
    EXPECT_EQ(ViewLocator::ViewTypeName(&search), QStringLiteral("kvtest::SearchWindowView"));
    auto notFound = locator.Build(&search);
    ASSERT_TRUE(notFound);
    // A missing view yields an item whose text names the type that was sought. Null is returned
    // only for a null view model, as checked above.
    EXPECT_EQ(notFound->property("text").toString(), QStringLiteral("Not Found: kvtest::SearchWindowView"));

    // The pointer type must be registered before Build, which starts from a name and needs the
    // meta-type system to find the class.
    qRegisterMetaType<kvtest::FoundView*>();
    kvtest::FoundViewModel found;
    auto view = locator.Build(&found);
    EXPECT_TRUE(qobject_cast<kvtest::FoundView*>(view.get()));
}

#include "ContainerTest.moc"
