/*
 * Turns the variant a picker returned into one absolute local path, or an empty string when it
 * yields none.
 */
#include "app/PickerAnswer.h"

#include <QFileInfo>
#include <QUrl>

namespace kv {

QString LocalPathOfPickerAnswer(const QVariant& answer)
{
    if (!answer.isValid() || answer.isNull()) return {};
    QString path;
    if (answer.metaType() == QMetaType::fromType<QUrl>()) {
        const QUrl url = answer.toUrl();
        if (url.isLocalFile()) path = url.toLocalFile();
        else if (url.scheme().isEmpty()) path = url.path(QUrl::FullyDecoded);
        else return {};
    } else {
        path = answer.toString();
    }
    if (path.isEmpty()) return {};
    // Resolving a relative name does not require the file to exist, so a new save name passes.
    return QFileInfo(path).absoluteFilePath();
}

} // namespace kv
