#include "app/MainWindowKeys.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace kv {

namespace {

KeyPress ToKeyPress(const QKeyEvent& e)
{
    return {e.key(), e.modifiers(), e.nativeVirtualKey(), e.isAutoRepeat()};
}

// Whether the scene point lies on the item itself.
bool Covers(const QQuickItem* item, QPointF scenePos)
{
    return item && item->isVisible() && item->contains(item->mapFromScene(scenePos));
}

// Whether the scene point lies on a popup that is open over the window (a menu, a drop-down list, a
// flyout). Those keep the focus where it is: a drop-down closes when its box loses the focus, and
// a flyout's own fields are edited from inside it.
bool OnOpenPopup(const QQuickWindow& window, QPointF scenePos)
{
    const QQuickItem* root = window.contentItem();
    if (!root) return false;
    for (const QQuickItem* layer : root->childItems()) {
        if (!layer->inherits("QQuickOverlay") || !layer->isVisible()) continue;
        for (const QQuickItem* popup : layer->childItems())
            if (popup->inherits("QQuickPopupItem") && Covers(popup, scenePos)) return true;
    }
    return false;
}

} // namespace

MainWindowKeys::MainWindowKeys(QQuickWindow& window, MainWindowViewModel& viewModel, ISettingsStore& settings,
                               ITimerFactory& timers)
    : QObject(&window), window_(&window), keyboard_(viewModel, settings, timers, this)
{
    window.installEventFilter(this);
    if (QQuickItem* root = window.contentItem()) root->installEventFilter(this);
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

void MainWindowKeys::OnGlobalPointerPressed(QPointF scenePos)
{
    if (!window_) return;
    const QQuickItem* focused = window_->activeFocusItem();
    if (!focused || focused == window_->contentItem()) return;
    // A press on the focused control itself places its caret or moves it; one on a popup belongs to it.
    if (Covers(focused, scenePos) || OnOpenPopup(*window_, scenePos)) return;
    // Everything else lets go before the press is delivered: a control that takes the focus on a
    // press takes it then, and a surface that only scrolls or selects (the sound grid, a card's
    // margin, a panel) leaves the keyboard to the show.
    ClearFocus();
}

bool MainWindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress && watched == window_) {
        OnGlobalPointerPressed(static_cast<QMouseEvent*>(event)->scenePosition());
        return false;
    }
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
