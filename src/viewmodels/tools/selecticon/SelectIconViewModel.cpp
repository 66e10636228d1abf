/*
 * Turns a built-in table of icons into a searchable list and writes the chosen icon's name to a
 * group. The icon objects exist once per process, so the lists hold pointers to shared objects and
 * can be compared by address. The constructor fills the full list once and the shown list through
 * UpdateList, which later search texts go through as well. A choice is checked against the table
 * before it reaches the group and the window is asked to close.
 */
#include "viewmodels/tools/selecticon/SelectIconViewModel.h"

#include "viewmodels/session/ShowModel.h"

namespace kv {

// name_ is computed from the member icon_, since the parameter has already been moved from; this
// relies on icon_ being declared before name_.
IconItem::IconItem(QString icon, QString chineseName)
    : icon_(std::move(icon)), name_(EnglishName(icon_)), chineseName_(std::move(chineseName))
{
}

QString IconItem::EnglishName(const QString& icon)
{
    QStringList words = icon.split(u'_');
    // "ping_pong" becomes "Ping Pong". The empty test keeps word[0] in range when underscores meet
    // or stand at an end.
    for (QString& word : words)
        if (!word.isEmpty()) word[0] = word[0].toUpper();
    return words.join(u' ');
}

const QList<IconItem*>& SelectIconViewModel::AvailableIcons()
{
    // Built on the first call and kept until the process ends; the items have no parent, so no
    // picker deletes them.
    static const QList<IconItem*> icons = [] {
        static const char* const table[][2] = {
            {"baseball", "棒球"},     {"basketball", "篮球"},   {"soccer", "足球"},        {"football", "美式橄榄球"},
            {"hockey", "冰球"},       {"volleyball", "排球"},   {"softball", "垒球"},      {"ping_pong", "乒乓球"},
            {"badminton", "羽毛球"},  {"tennis", "网球"},       {"boxing", "拳击"},        {"cycling", "自行车"},
            {"running", "跑步"},      {"swimming", "游泳"},     {"rodeo", "马术"},         {"golf", "高尔夫"},
            {"bowling", "保龄球"},    {"skating", "滑冰"},      {"skiing", "滑雪"},        {"archery", "射箭"},
            {"racing", "赛车"},       {"theater", "戏剧"},      {"microphone", "话筒"},    {"music", "音乐"},
            {"dance", "舞蹈"},        {"radio", "电台"},        {"megaphone", "扩音器"},   {"stopwatch", "秒表"},
            {"bell", "铃铛"},         {"saxophone", "萨克斯"},  {"guitar", "吉他"},        {"keyboard", "键盘"},
            {"trumpet", "小号"},      {"violin", "小提琴"},     {"headphones", "耳机"},    {"movie", "电影"},
            {"circus", "马戏团"},     {"magic", "魔术"},        {"camera", "相机"},        {"video", "录像"},
            {"fire", "火"},           {"lightning", "雷电"},    {"star", "星星"},          {"trophy", "奖杯"},
            {"medal", "奖牌"},        {"crown", "皇冠"},        {"announcement", "公告"},  {"voice", "人声"},
            {"sound", "声音"},        {"heart", "爱心"},        {"celebration", "庆祝"},   {"sparkles", "闪耀"},
            {"add", "添加"},          {"question", "疑问"},
        };
        QList<IconItem*> list;
        for (const auto& row : table) list.append(new IconItem(QString::fromUtf8(row[0]), QString::fromUtf8(row[1])));
        return list;
    }();
    return icons;
}

QList<IconItem*> SelectIconViewModel::FilterIcons(const QString& filter)
{
    if (filter.isEmpty()) return AvailableIcons();
    QList<IconItem*> found;
    for (IconItem* item : AvailableIcons())
        if (item->Name().contains(filter, Qt::CaseInsensitive) || item->ChineseName().contains(filter, Qt::CaseInsensitive))
            found.append(item);
    return found;
}

// A given group is only watched: target_ turns null when it is deleted. The fallback group is a
// child of this object and goes with it.
SelectIconViewModel::SelectIconViewModel(GroupItem* target, QObject* parent)
    : ViewModelBase(parent), target_(target ? target : new GroupItem(u'A', this)), items_(new ObjectList<IconItem>(this)),
      allItems_(new ObjectList<IconItem>(this))
{
    for (IconItem* item : AvailableIcons()) allItems_->append(item);
    UpdateList(QString());
}

void SelectIconViewModel::UpdateList(const QString& filter)
{
    const QList<IconItem*> shown = FilterIcons(filter);
    // An unchanged result leaves the model and the revision alone, so typing that does not alter
    // the matches causes no refresh. Equal sizes are not enough, as two searches can find the same
    // number of different icons.
    if (shown.size() == items_->size()) {
        bool same = true;
        for (int i = 0; same && i < shown.size(); ++i) same = items_->at(i) == shown.at(i);
        if (same) return;
    }
    items_->clear();
    for (IconItem* item : shown) items_->append(item);
    // Raised only after the list is complete, because bindings that react to the signal call
    // IsShown on it.
    ++revision_;
    emit itemsRevisionChanged();
}

void SelectIconViewModel::OnIconSelected(QObject* item)
{
    auto* icon = qobject_cast<IconItem*>(item);
    if (!icon || !AvailableIcons().contains(icon)) return;
    // The group may have been deleted while the picker was open; the window is asked to close all
    // the same.
    if (target_) target_->SetIconName(icon->Icon());
    emit closeRequested();
}

} // namespace kv
