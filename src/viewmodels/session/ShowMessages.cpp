/*
 * Translates between show messages and their one-line text form, and vets what such a line names.
 * ReadShowMessage splits the line at the bars, picks a branch by the first field and returns
 * either a message or the reason for refusing it. WriteShowMessage builds the matching line
 * without checking the fields. A path that was read is only known to be non-empty, so whether it
 * names a project file is a separate question for IsLoadableSetFile.
 */
#include "viewmodels/session/ShowMessages.h"

#include "core/util/NumberText.h"
#include "viewmodels/converters/TimeText.h"

#include <QStringList>

#include <filesystem>
#include <limits>

namespace kv {

namespace {

ShowMessageReading Refuse(const char* reason) { return {std::nullopt, QString::fromLatin1(reason)}; }

bool IsGroupLetter(const QString& letter)
{
    // Lower case is refused, as is any longer text: "B" passes, "b" and "AB" do not.
    return letter.isEmpty() || (letter.size() == 1 && letter.at(0) >= QLatin1Char('A') && letter.at(0) <= QLatin1Char('J'));
}

// Puts the bars back between fields from `from` up to, but not including, `to`.
QString Join(const QStringList& fields, qsizetype from, qsizetype to)
{
    return fields.mid(from, to - from).join(QLatin1Char('|'));
}

} // namespace

ShowMessageReading ReadShowMessage(const QString& line)
{
    if (line.isEmpty()) return Refuse("empty line");
    // Empty parts keep their place, so "PLAY|||3" still has four fields: an empty letter, an empty
    // page and index 3.
    const QStringList fields = line.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    const QString& word = fields.first();
    const qsizetype n = fields.size();
    ShowMessage m;

    if (word == QLatin1String("STOP_ALL") || word == QLatin1String("PAUSE_ALL") || word == QLatin1String("RESUME_ALL")) {
        if (n != 1) return Refuse("unexpected fields");
        m.command = word == QLatin1String("STOP_ALL")    ? ShowCommand::StopAll
                    : word == QLatin1String("PAUSE_ALL") ? ShowCommand::PauseAll
                                                         : ShowCommand::ResumeAll;
        return {m, {}};
    }
    if (word == QLatin1String("PLAY") || word == QLatin1String("STOP")) {
        if (n < 4) return Refuse("too few fields");
        m.command = word == QLatin1String("PLAY") ? ShowCommand::Play : ShowCommand::Stop;
        m.letter = fields.at(1);
        if (!IsGroupLetter(m.letter)) return Refuse("not a group letter");
        // Everything between the letter and the last field is the page: "PLAY|B|Act 1|2|7" gives
        // page "Act 1|2" and index 7.
        m.page = Join(fields, 2, n - 1);
        const auto index = ParseInvariantInteger(fields.last().toStdString());
        // The range is checked before the cast narrows the number, so 3000000000 is refused rather
        // than wrapped. Whether a button has that index is not checked here.
        if (!index || *index < std::numeric_limits<int>::min() || *index > std::numeric_limits<int>::max())
            return Refuse("not a button index");
        m.index = static_cast<int>(*index);
        return {m, {}};
    }
    if (word == QLatin1String("CHANGE_PAGE")) {
        if (n < 3) return Refuse("too few fields");
        m.command = ShowCommand::ChangePage;
        m.letter = fields.at(1);
        if (!IsGroupLetter(m.letter)) return Refuse("not a group letter");
        m.page = Join(fields, 2, n);
        return {m, {}};
    }
    if (word == QLatin1String("LOAD_SET")) {
        if (n < 2) return Refuse("too few fields");
        m.command = ShowCommand::LoadSet;
        m.path = Join(fields, 1, n);
        // "LOAD_SET|" has two fields and passes the count, but its path is empty.
        if (m.path.isEmpty()) return Refuse("empty path");
        return {m, {}};
    }
    return Refuse("unknown command");
}

QString WriteShowMessage(const ShowMessage& m)
{
    const QChar bar = QLatin1Char('|');
    switch (m.command) {
    case ShowCommand::Play:
    case ShowCommand::Stop:
        return QString::fromLatin1(m.command == ShowCommand::Play ? "PLAY" : "STOP") + bar + m.letter + bar + m.page
            + bar + PaddedNumber(m.index, 1);
    case ShowCommand::StopAll:
        return QStringLiteral("STOP_ALL");
    case ShowCommand::PauseAll:
        return QStringLiteral("PAUSE_ALL");
    case ShowCommand::ResumeAll:
        return QStringLiteral("RESUME_ALL");
    case ShowCommand::ChangePage:
        return QStringLiteral("CHANGE_PAGE") + bar + m.letter + bar + m.page;
    case ShowCommand::LoadSet:
        return QStringLiteral("LOAD_SET") + bar + m.path;
    }
    // Reached only by a value outside the enum; the empty line it gives is one that
    // ReadShowMessage refuses.
    return {};
}

bool IsLoadableSetFile(const QString& path, QString* reason)
{
    auto refuse = [reason](const char* why) {
        if (reason) *reason = QString::fromLatin1(why);
        return false;
    };
    // System calls end a path at a null character, so the file opened could differ from the one
    // whose extension is checked below.
    if (path.isEmpty() || path.contains(QChar(0))) return refuse("not a path");
    const std::filesystem::path file(path.toStdString());
    if (!file.is_absolute()) return refuse("not an absolute path");
    const QString extension = QString::fromStdString(file.extension().string());
    if (extension.compare(QLatin1String(".kvs"), Qt::CaseInsensitive) != 0
        && extension.compare(QLatin1String(".kvo"), Qt::CaseInsensitive) != 0)
        return refuse("not a project file");
    std::error_code ec;
    // The error code form does not throw; a path that cannot be examined counts as no such file.
    if (!std::filesystem::is_regular_file(file, ec)) return refuse("no such file");
    return true;
}

QString PrintableMessage(const QString& line)
{
    constexpr qsizetype kMaxLength = 200;
    QString out;
    // Each control character becomes one "?", so a line break cannot split the console line. A
    // line of 250 characters comes out as 200 plus the dots.
    for (QChar c : QStringView(line).left(kMaxLength)) out += c.category() == QChar::Other_Control ? QLatin1Char('?') : c;
    if (line.size() > kMaxLength) out += QStringLiteral("...");
    return out;
}

} // namespace kv
