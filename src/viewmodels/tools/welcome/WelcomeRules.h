#pragma once
// Rules of the welcome window: the preview's counts and dates, cleaning a typed project name, and
// the recent-projects list as the window rewrites it. Pure functions.
#include "core/projectfile/Dtos.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <string>
#include <vector>

namespace kv {

struct ProjectCounts {
    // The largest number of pages of any one group (0 without groups).
    int PageCount = 0;
    // Buttons with a non-empty file path on every page of every group, plus such super buttons.
    int SoundCount = 0;
};

ProjectCounts CountProjectContents(const SetDto& set);

// "{n} " + the items suffix.
QString PreviewCountText(int count, const QString& itemsSuffix);

// "yyyy/MM/dd HH:mm" in local time, "/" and ":" being the culture's date and time separators.
QString PreviewDateText(const QDateTime& time, const QLocale& culture);

// The culture's separators as its short date and time formats show them ("/" and ":" when none shows).
QString CultureDateSeparator(const QLocale& culture);
QString CultureTimeSeparator(const QLocale& culture);

// A typed project name as a file name: trimmed, without "/", NUL, control characters and
// \ : * ? " < > | ("\" separates folders in stored paths, "|" the recent-projects list). Empty when
// nothing is left.
QString CleanProjectName(const QString& typed);

// The recent list without every entry equal to the path ignoring case.
std::vector<std::string> WithoutRecentPath(std::vector<std::string> list, const std::string& path);

} // namespace kv
