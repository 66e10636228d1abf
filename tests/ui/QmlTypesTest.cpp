// Windows and regions say which C++ object they take, so a wrong object is refused where it is handed over
// instead of leaving bindings that read nothing.
#include "UiTestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QQmlProperty>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(QmlTypes, NoWindowOrRegionTakesItsViewModelOrControllerUntyped)
{
    // The objects every window and region is handed; a list row's own data and plain value maps may stay var.
    const QRegularExpression untyped(
        QStringLiteral(R"(required property var (viewModel|vm|controller|commands|shell|grid|button|group|pageMenu)\b)"));
    int files = 0;
    for (QDirIterator it(QStringLiteral(":/Korvalinde"), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++files;
        const QString text = QString::fromUtf8(file.readAll());
        const QRegularExpressionMatch match = untyped.match(text);
        if (!match.hasMatch()) continue;
        // The two tool windows that have no view model take null.
        const bool withoutViewModel = file.fileName().endsWith(QLatin1String("/AboutWindow.qml"))
                                      || file.fileName().endsWith(QLatin1String("/PromptWindow.qml"));
        EXPECT_TRUE(withoutViewModel && match.captured(1) == QLatin1String("viewModel"))
            << file.fileName().toStdString() << ": " << match.captured(0).toStdString();
    }
    EXPECT_GT(files, 50);
}

TEST(QmlTypes, ATypedPropertyTakesItsObjectAndRefusesAnother)
{
    kvtest::OpenShow show;
    ASSERT_TRUE(show.vm && show.main);
    auto probe = show.t.Create(R"(
        import QtQml
        import Korvalinde
        QtObject {
            property MainWindowViewModel viewModel: null
            property MainWindowController controller: null
            property SoundButtonViewModel button: null
            property MainWindowCommands commands: null
        }
    )");
    ASSERT_TRUE(probe);
    QObject* button = show.vm->SoundButtons().at(0);
    QObject* commands = show.main->property("Commands").value<QObject*>();
    struct Case {
        const char* property;
        QObject* right;
        QObject* wrong;
    };
    for (const Case& c : {Case{"viewModel", show.vm.data(), show.main}, Case{"controller", show.main, show.vm.data()},
                          Case{"button", button, show.vm.data()}, Case{"commands", commands, button}}) {
        SCOPED_TRACE(c.property);
        QQmlProperty property(probe.get(), QString::fromLatin1(c.property));
        EXPECT_FALSE(property.write(QVariant::fromValue(c.wrong)));
        EXPECT_EQ(property.read().value<QObject*>(), nullptr);
        EXPECT_TRUE(property.write(QVariant::fromValue(c.right)));
        EXPECT_EQ(property.read().value<QObject*>(), c.right);
    }
}

} // namespace
