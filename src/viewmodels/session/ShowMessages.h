#pragma once
// The show messages a host sends its standby: one line of "|"-separated fields, the command
// word first. Reading checks every field before anything acts on it.
#include <QString>

#include <optional>

namespace kv {

enum class ShowCommand { Play, Stop, StopAll, PauseAll, ResumeAll, ChangePage, LoadSet };

struct ShowMessage {
    ShowCommand command = ShowCommand::StopAll;
    QString letter; // Play, Stop, ChangePage: a group letter A to J, or empty
    QString page;   // Play, Stop, ChangePage
    int index = 0;  // Play, Stop: the button's index
    QString path;   // LoadSet: the project file as the host opened it

    friend bool operator==(const ShowMessage&, const ShowMessage&) = default;
};

struct ShowMessageReading {
    std::optional<ShowMessage> message;
    QString error; // why the line is not a show message
};

// Reads one line (without its line end). Command words compare exactly. A page name or a path
// that itself holds "|" is read whole: the fields around it have fixed places.
ShowMessageReading ReadShowMessage(const QString& line);

// The line a host sends for the message.
QString WriteShowMessage(const ShowMessage& message);

// A project file that a received load may open: an existing regular file, named by an absolute
// path, with the extension ".kvs" or ".kvo". Otherwise false, with the reason.
bool IsLoadableSetFile(const QString& path, QString* reason = nullptr);

// The line as it may appear in a console line: control characters replaced, long lines cut.
QString PrintableMessage(const QString& line);

} // namespace kv
