// QML reaches the view model through an object reference: upper-camel-case properties read,
// write and notify, and list models drive repeaters.
#include "MainWindowFixture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace {

// dirtyAsRead is a binding, so it changes only if the view model's notify signal arrives, while
// dirtyNotifications counts those signals. The aliases and functions give C++ access to items
// inside the component that it could not reach by property name.
const char* kProbe = R"(
import QtQuick

Item {
    id: root
    required property QtObject vm
    property int dirtyNotifications: 0
    property alias durationText: duration.text
    property alias cellCount: cells.count
    property bool dirtyAsRead: vm.IsDirty

    function markDirty() { root.vm.IsDirty = true }
    function cellTitle(i) { return cells.itemAt(i).text }

    Connections {
        target: root.vm
        function onIsDirtyChanged() { root.dirtyNotifications++ }
    }
    Text { id: duration; text: root.vm.PageDurationText }
    Repeater {
        id: cells
        model: root.vm.SoundButtons
        delegate: Text { text: modelData.DisplayTitle + "#" + modelData.DisplayIndex }
    }
}
)";

struct QmlProbe {
    explicit QmlProbe(kv::MainWindowViewModel* vm)
    {
        QQmlComponent component(&engine);
        component.setData(kProbe, QUrl(QStringLiteral("qrc:/Probe.qml")));
        EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
        // vm is a required property, so it has to be supplied at creation; setting it afterwards
        // would be too late and no item would be created.
        item.reset(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{QStringLiteral("vm"), QVariant::fromValue<QObject*>(vm)}})));
        EXPECT_NE(item, nullptr) << component.errorString().toStdString();
    }
    QVariant Get(const char* name) const { return item->property(name); }
    // An invalid arg means the function is called without one. Untyped QML functions take and
    // return QVariant, so both are passed as such.
    QVariant Call(const char* function, QVariant arg = {}) const
    {
        QVariant result;
        if (arg.isValid())
            QMetaObject::invokeMethod(item.get(), function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, arg));
        else
            QMetaObject::invokeMethod(item.get(), function, Q_RETURN_ARG(QVariant, result));
        return result;
    }

    // Declared before item, so the item is destroyed while its engine still exists.
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> item;
};

} // namespace

TEST(ViewModelBinding, UpperCamelCasePropertiesReadWriteAndNotify)
{
    kvtest::MainWindowHarness h;
    // Cleared before the probe connects, so its notification count starts from 0.
    h.vm->SetIsDirty(false);
    QmlProbe probe(h.vm.get());
    ASSERT_TRUE(probe.item);
    EXPECT_EQ(probe.Get("dirtyAsRead").toBool(), false);

    probe.Call("markDirty");
    EXPECT_TRUE(h.vm->IsDirty());
    EXPECT_EQ(probe.Get("dirtyNotifications").toInt(), 1);
    EXPECT_EQ(probe.Get("dirtyAsRead").toBool(), true);

    h.vm->SetIsDirty(false);
    EXPECT_EQ(probe.Get("dirtyNotifications").toInt(), 2);
    EXPECT_EQ(probe.Get("dirtyAsRead").toBool(), false);
}

TEST(ViewModelBinding, TextAndRepeaterFollowChangesMadeInCpp)
{
    kvtest::MainWindowHarness h;
    QmlProbe probe(h.vm.get());
    ASSERT_TRUE(probe.item);
    EXPECT_EQ(probe.Get("durationText").toString(), "00:00:00");
    EXPECT_EQ(probe.Get("cellCount").toInt(), 48);

    auto* button = h.Shown(2);
    // 247 seconds are 4 * 60 + 7, hence 00:04:07. With no title set, the cell shows the file name
    // without folder and extension; the later SetTitle replaces it. Index 2 is displayed as 3.
    button->Model().Duration = 247 * kv::TicksPerSecond;
    button->SetFilePath(QStringLiteral("/music/Overture.mp3"));
    EXPECT_EQ(probe.Get("durationText").toString(), "00:04:07");
    EXPECT_EQ(probe.Call("cellTitle", 2).toString(), "Overture#3");

    button->SetTitle(QStringLiteral("Act One"));
    EXPECT_EQ(probe.Call("cellTitle", 2).toString(), "Act One#3");

    // Four columns giving 24 cells mean 6 rows, so the 48 before were 8 by 6. Seven rows then give
    // 28, and the last cell, index 27, has no title and reads "#28".
    h.vm->SetGridColumns(4);
    EXPECT_EQ(probe.Get("cellCount").toInt(), 24);
    h.vm->SetGridRows(7);
    EXPECT_EQ(probe.Get("cellCount").toInt(), 28);
    EXPECT_EQ(probe.Call("cellTitle", 27).toString(), "#28");
}
