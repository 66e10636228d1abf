#include "app/MainWindowKeys.h"

#include <QKeyEvent>

namespace kv {

namespace {

KeyPress ToKeyPress(const QKeyEvent& e)
{
    return {e.key(), e.modifiers(), e.nativeVirtualKey(), e.isAutoRepeat()};
}

// Lies under every other item of the window: a press reaches it only when nothing above took it.
class PressCatcher : public QQuickItem {
public:
    PressCatcher(QQuickItem* root, std::function<void()> onPress) : QQuickItem(root), onPress_(std::move(onPress))
    {
        setObjectName(QStringLiteral("UnhandledPressCatcher"));
        setZ(-1e9);
        setAcceptedMouseButtons(Qt::AllButtons);
        auto fit = [this, root] { setSize(root->size()); };
        connect(root, &QQuickItem::widthChanged, this, fit);
        connect(root, &QQuickItem::heightChanged, this, fit);
        fit();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        onPress_();
        // Left unhandled: the press means nothing more here.
        event->ignore();
    }

private:
    std::function<void()> onPress_;
};

} // namespace

MainWindowKeys::MainWindowKeys(QQuickWindow& window, MainWindowViewModel& viewModel, ISettingsStore& settings,
                               ITimerFactory& timers)
    : QObject(&window), window_(&window), keyboard_(viewModel, settings, timers, this)
{
    window.installEventFilter(this);
    if (QQuickItem* root = window.contentItem()) {
        root->installEventFilter(this);
        pressCatcher_ = new PressCatcher(root, [this] { ClearFocus(); });
    }
    connect(&window, &QWindow::activeChanged, this, [this] {
        if (window_ && !window_->isActive()) keyboard_.OnDeactivated();
    });
}

MainWindowKeys::~MainWindowKeys()
{
    if (window_) window_->removeEventFilter(this);
    if (window_ && window_->contentItem()) window_->contentItem()->removeEventFilter(this);
}

bool MainWindowKeys::IsTextInput(const QQuickItem* item)
{
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}

bool MainWindowKeys::TextInputHasFocus() const { return window_ && IsTextInput(window_->activeFocusItem()); }

void MainWindowKeys::ClearFocus()
{
    if (!window_) return;
    QQuickItem* root = window_->contentItem();
    // Every focus scope on the way up lets go too, so that the focus does not fall back to the
    // scope's remembered child.
    for (QQuickItem* item = window_->activeFocusItem(); item && item != root; item = item->parentItem())
        if (item->hasFocus()) item->setFocus(false);
}

bool MainWindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    if (TextInputHasFocus()) return false;
    const KeyPress key = ToKeyPress(*static_cast<QKeyEvent*>(event));
    bool consumed = false;
    if (watched == window_) {
        consumed = type == QEvent::KeyPress ? keyboard_.OnWindowKeyDownPreview(key) : keyboard_.OnWindowKeyUpPreview(key);
    } else if (window_ && watched == window_->contentItem() && type == QEvent::KeyPress) {
        consumed = keyboard_.OnKeyDown(key);
    }
    if (consumed) event->accept();
    return consumed;
}

} // namespace kv
