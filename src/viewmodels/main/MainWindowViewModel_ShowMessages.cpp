// The standby's side of the host/standby link: every received show message is checked before
// anything acts on it, then applied to this machine's own copy of the show.
#include "viewmodels/main/MainWindowViewModel.h"

#include "core/util/Console.h"
#include "viewmodels/session/ShowMessages.h"

#include <exception>

namespace kv {

QString MainWindowViewModel::FireMessage(const SoundButtonViewModel* button) const
{
    ShowMessage m;
    m.command = button->IsPlaying() ? ShowCommand::Stop : ShowCommand::Play;
    m.index = button->Index();
    m.letter = SelectedGroup() ? SelectedGroup()->LetterText() : QString();
    m.page = SelectedPage();
    // A page button fired from elsewhere than its shown page (a search preview, a timed start
    // after a page change) names its own page, so that the standby acts on the same cue.
    if (!IsSuperButton(button) && !soundButtons_->contains(button)) {
        const auto [letter, page] = navigator_->FindButtonLocation(button);
        if (letter != QLatin1String("Unknown")) {
            m.letter = letter;
            m.page = page;
        }
    }
    return WriteShowMessage(m);
}

bool MainWindowViewModel::HasPage(const QString& letter, const QString& page) const
{
    for (GroupItem* group : groups_->toList())
        if (group->LetterText() == letter) return group->Pages()->contains(page);
    return false;
}

void MainWindowViewModel::SelectSenderPage(const QString& letter, const QString& page)
{
    for (GroupItem* group : groups_->toList()) {
        if (group->LetterText() != letter) continue;
        if (group != SelectedGroup()) SetSelectedGroup(group);
        break;
    }
    if (!page.isEmpty() && page != SelectedPage() && SelectedGroup() && SelectedGroup()->Pages()->contains(page))
        SetSelectedPage(page);
}

void MainWindowViewModel::OnSyncMessageReceived(const QString& line)
{
    if (line.isEmpty()) return;
    try {
        const ShowMessageReading reading = ReadShowMessage(line);
        if (!reading.message) {
            WriteConsoleLine(("Ignored show message (" + reading.error + "): " + PrintableMessage(line)).toStdString());
            return;
        }
        const ShowMessage& m = *reading.message;
        switch (m.command) {
        case ShowCommand::Play:
        case ShowCommand::Stop: {
            // The same button number of another page would be the wrong cue: a page this machine
            // lacks (renamed or added on the host) fires nothing.
            if (!HasPage(m.letter, m.page)) {
                WriteConsoleLine(("Ignored show message (no page " + m.letter + "|" + m.page
                                  + " on this machine): " + PrintableMessage(line))
                                     .toStdString());
                return;
            }
            SelectSenderPage(m.letter, m.page);
            for (SoundButtonViewModel* button : soundButtons_->toList()) {
                if (button->Index() != m.index) continue;
                if (button->IsPlaying() == (m.command == ShowCommand::Stop)) PlayButton(button);
                break;
            }
            break;
        }
        case ShowCommand::StopAll:
            StopAll();
            break;
        case ShowCommand::PauseAll:
            SetIsPaused(true);
            TogglePause();
            break;
        case ShowCommand::ResumeAll:
            SetIsPaused(false);
            TogglePause();
            break;
        case ShowCommand::ChangePage:
            SelectSenderPage(m.letter, m.page);
            break;
        case ShowCommand::LoadSet: {
            QString reason;
            if (!IsLoadableSetFile(m.path, &reason)) {
                WriteConsoleLine(("Ignored show message (" + reason + "): " + PrintableMessage(line)).toStdString());
                return;
            }
            document_->LoadSet(m.path, true);
            break;
        }
        }
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Sync apply error: ") + e.what());
    }
}

} // namespace kv
