// The update dialog's frame with release notes of any length: long notes scroll inside the dialog from
// their first line, the buttons stay clear of them, and the dialog never outgrows the window it is
// asked over.
#include "UiTestSupport.h"
#include "app/UpdateDialog.h"

#include <QPointer>
#include <QTest>

using namespace kv;

namespace {

QRectF SceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

QString Notes(int lines)
{
    QStringList out;
    for (int i = 1; i <= lines; ++i) out << QStringLiteral("Change %1: cues start faster and the equaliser view is new.").arg(i);
    return out.join(u'\n');
}

struct Offer {
    kvtest::TestApp t;
    std::unique_ptr<QObject> ownerObject;
    QQuickWindow* owner = nullptr;
    QPointer<UpdateDialog> dialog;
    QQuickWindow* window = nullptr;

    Offer(int ownerWidth, int ownerHeight, const QString& notes)
    {
        ownerObject = t.Create(QStringLiteral("import QtQuick\nWindow { width: %1; height: %2; visible: true }")
                                   .arg(ownerWidth)
                                   .arg(ownerHeight)
                                   .toUtf8());
        owner = qobject_cast<QQuickWindow*>(ownerObject.get());
        if (!owner) return;
        dialog = UpdateDialog::ShowUpdateDialogAsync(t.app.Engine(), owner, notes, {}, &t.app);
        window = dialog ? dialog->Window() : nullptr;
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        kvtest::ProcessEvents();
    }
    ~Offer()
    {
        if (dialog) dialog->OnAnswered(QStringLiteral("No"));
        kvtest::ProcessEvents();
    }
    QQuickItem* Item(const char* name) const { return kvtest::Named<QQuickItem>(window, name); }
};

} // namespace

TEST(UpdateDialog, LongNotesScrollInsideFromTheirFirstLineAndNeverUnderTheButtons)
{
    for (int lines : {1, 40}) {
        SCOPED_TRACE(lines);
        Offer o(1000, 700, Notes(lines));
        ASSERT_TRUE(o.window);
        EXPECT_EQ(o.window->width(), 400);
        EXPECT_EQ(o.window->height(), 220);
        QQuickItem* view = o.Item("MessageDialogScroll");
        QQuickItem* text = o.Item("MessageDialogText");
        QQuickItem* yes = o.Item("UpdateDialogYes");
        QQuickItem* no = o.Item("UpdateDialogNo");
        ASSERT_TRUE(view && text && yes && no);
        const QRectF area = SceneRect(view);
        const QRectF frame(0, 0, o.window->width(), o.window->height());
        EXPECT_TRUE(frame.contains(area));
        for (QQuickItem* button : {yes, no}) {
            EXPECT_FALSE(SceneRect(button).intersects(area)) << "a button over the notes";
            EXPECT_TRUE(frame.contains(SceneRect(button)));
        }
        EXPECT_TRUE(view->clip());
        // Every line of the text is laid out; the first is at the top of the area, not above it.
        EXPECT_GE(text->height(), text->implicitHeight());
        EXPECT_GE(SceneRect(text).top(), area.top());
        const bool scrolls = lines > 1;
        EXPECT_EQ(view->property("contentHeight").toDouble() > view->height(), scrolls);
        EXPECT_EQ(o.Item("MessageDialogScrollBar")->isVisible(), scrolls);
        if (scrolls) {
            // Scrolled to its end, the last line shows at the bottom of the area.
            view->setProperty("contentY", view->property("contentHeight").toDouble() - view->height());
            EXPECT_NEAR(SceneRect(text).bottom(), area.bottom(), 0.5);
        } else {
            EXPECT_NEAR(SceneRect(text).center().y(), area.center().y(), 0.5) << "a short message stays centred";
        }
    }
}

TEST(UpdateDialog, NeverLargerThanItsOwner)
{
    Offer o(320, 160, Notes(10));
    ASSERT_TRUE(o.window);
    EXPECT_EQ(o.window->width(), 320);
    EXPECT_EQ(o.window->height(), 160);
    QQuickItem* view = o.Item("MessageDialogScroll");
    ASSERT_TRUE(view);
    EXPECT_GT(view->height(), 0);
}
