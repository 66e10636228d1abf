// Files brought into buttons from outside: dropped on a cell or chosen in a picker.
#include "viewmodels/main/MainWindowViewModel.h"

namespace kv {

void MainWindowViewModel::LoadSoundIntoViewModel(SoundButtonViewModel* button, const QString& path)
{
    document_->LoadSoundIntoViewModel(button, path);
}

} // namespace kv
