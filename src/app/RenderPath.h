#pragma once
// Which scene graph the windows draw with. Without a hardware OpenGL driver every frame would be drawn by
// a software OpenGL (llvmpipe and its kin) over the whole window, and an idle blink would cost tens of ms
// of CPU per edge; Qt Quick's own software renderer repaints only the changed region and is far cheaper
// there. With hardware OpenGL the toolkit's default stays. A scene graph chosen in the environment
// (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is left as it is. UI thread, before the first window is made.
#include <QString>

namespace kv {

// The OpenGL renderer string names a rasteriser that runs on the CPU.
bool IsSoftwareRasteriser(const QString& glRenderer);

// Probes OpenGL once and chooses; call after the application object exists and before any Qt Quick
// window. Returns what is in use, e.g. "software (OpenGL renderer: llvmpipe (LLVM 15.0.6, 256 bits))".
QString ChooseRenderPath();

} // namespace kv
