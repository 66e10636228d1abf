#pragma once
// What a file or folder picker answered, as a local path. Pickers answer with a URL, and not always
// with a "file:" one: Qt's own fallback dialogs give a typed name as a URL without a scheme, whose
// toLocalFile() is empty and would read as a cancelled picker. Every window reads answers here.
#include <QString>
#include <QVariant>

namespace kv {

// The local path of a picker's answer: a "file:" URL, a URL without a scheme (absolute, or relative
// to the current folder), or a plain path text. Empty for no answer (cancelled) and for a URL that
// names no local file.
QString LocalPathOfPickerAnswer(const QVariant& answer);

} // namespace kv
