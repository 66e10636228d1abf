/*
 * Computes what the welcome window shows about a project and prepares names and lists before they
 * are stored. The counts walk the optional parts of a project and skip what is absent. Dates keep
 * one fixed field order and take only their separators from the culture. The functions work on
 * their arguments alone, so they can be called in any order.
 */
#include "viewmodels/tools/welcome/WelcomeRules.h"

#include "core/util/Utf8.h"

#include <algorithm>

namespace kv {

ProjectCounts CountProjectContents(const SetDto& set)
{
    ProjectCounts counts;
    auto hasFile = [](const std::optional<ButtonDto>& button) {
        return button && button->FilePath && !button->FilePath->empty();
    };
    if (set.Groups) {
        for (const auto& group : *set.Groups) {
            if (!group || !group->Pages) continue;
            // The page count is a maximum while the sounds are a sum: groups with 2 and 5 pages
            // give 5 pages, but the buttons of all 7 count. An absent page still counts as a page
            // and adds no sounds.
            counts.PageCount = std::max(counts.PageCount, static_cast<int>(group->Pages->size()));
            for (const auto& page : *group->Pages) {
                if (!page || !page->Buttons) continue;
                counts.SoundCount += static_cast<int>(std::count_if(page->Buttons->begin(), page->Buttons->end(), hasFile));
            }
        }
    }
    if (set.SuperButtons)
        counts.SoundCount += static_cast<int>(std::count_if(set.SuperButtons->begin(), set.SuperButtons->end(), hasFile));
    return counts;
}

QString PreviewCountText(int count, const QString& itemsSuffix)
{
    return QString::number(count) + u' ' + itemsSuffix;
}

namespace {
// The first character between two fields of a format that is not a letter, quote or blank.
QString SeparatorIn(const QString& format, const QString& fallback)
{
    // Nothing counts before the first letter, so a leading sign is not taken for a separator.
    // "dd/MM/yyyy" gives "/", "d. M. yyyy" gives "." and "h:mm" gives ":".
    bool inField = false;
    for (QChar c : format) {
        if (c.isLetter()) {
            inField = true;
        } else if (inField && c != u'\'' && !c.isSpace()) {
            return QString(c);
        }
    }
    return fallback;
}

// Pads 7 to "07"; a longer number is left whole.
QString TwoDigits(int value) { return QString::number(value).rightJustified(2, u'0'); }
} // namespace

QString CultureDateSeparator(const QLocale& culture)
{
    return SeparatorIn(culture.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
}

QString CultureTimeSeparator(const QLocale& culture)
{
    return SeparatorIn(culture.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

// The order is year, month, day in every culture, and the hour runs from 00 to 23 even if the
// culture's own format uses a 12-hour clock.
QString PreviewDateText(const QDateTime& time, const QLocale& culture)
{
    const QDateTime local = time.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    const QString date = CultureDateSeparator(culture);
    return QString::number(d.year()).rightJustified(4, u'0') + date + TwoDigits(d.month()) + date + TwoDigits(d.day())
         + u' ' + TwoDigits(t.hour()) + CultureTimeSeparator(culture) + TwoDigits(t.minute());
}

QString CleanProjectName(const QString& typed)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString cleaned;
    for (QChar c : typed.trimmed())
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && !forbidden.contains(c)) cleaned += c;
    return cleaned;
}

// The list is taken by value, so the caller's copy stays unchanged; the remaining entries keep
// their order.
std::vector<std::string> WithoutRecentPath(std::vector<std::string> list, const std::string& path)
{
    std::erase_if(list, [&](const std::string& entry) { return utf8::EqualsIgnoreCase(entry, path); });
    return list;
}

} // namespace kv
