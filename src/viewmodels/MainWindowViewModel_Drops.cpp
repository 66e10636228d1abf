// Files brought into buttons from outside: dropped on a cell or chosen in a picker.
#include "core/util/Console.h"
#include "viewmodels/MainWindowViewModel.h"
#include "viewmodels/seams/AudioEngineFacade.h"

#include <optional>
#include <stdexcept>

namespace kv {

void MainWindowViewModel::LoadSoundIntoViewModel(SoundButtonViewModel* button, const QString& path)
{
    if (!button) return;
    // A cue that is playing keeps its file: the cell never shows one file while another sounds.
    if (button->IsPlaying()) {
        SetTransientStatusText(QString::fromStdString(FormatText(loc_.Item("status_playing_keeps_file"),
                                                                 button->DisplayTitle().toStdString())),
                               2);
        return;
    }
    try {
        // Another file brings its own name: the title given to the old one does not stay with it.
        if (path != button->FilePath()) button->SetTitle(QString());
        button->SetFilePath(path);
        // The previous file's length must not stay with the new one, even for a moment.
        button->Model().Duration = 0;
    } catch (const std::exception& e) {
        WriteConsoleLine(std::string("Error loading sound: ") + e.what());
    }
    button->RefreshDisplay();

    IAudioEngineFacade* engine = &Engine();
    runtime_.Executor->Run([self = QPointer<MainWindowViewModel>(this), target = QPointer<SoundButtonViewModel>(button),
                            engine, path] {
        std::optional<double> seconds;
        try {
            const int handle = engine->CreateStream(path.toStdString(), nullptr, -1);
            if (handle == 0) throw std::runtime_error("the file cannot be opened as audio: " + path.toStdString());
            seconds = engine->GetDuration(handle);
            engine->FreeStream(handle, 0);
        } catch (const std::exception& e) {
            WriteConsoleLine(std::string("Error loading sound: ") + e.what());
        }
        PostToApplicationThread([self, target, path, seconds] {
            if (!self || self->shutDown_ || !target || target->FilePath() != path) return;
            target->Model().Duration = TicksFromSeconds(seconds.value_or(0.0));
            target->RefreshDisplay();
        });
    });
}

} // namespace kv
