#include "viewmodels/seams/AudioEngineFacade.h"

namespace kv {

namespace {
NullAudioEngineFacade g_nullEngine;
IAudioEngineFacade* g_engine = &g_nullEngine;
} // namespace

IAudioEngineFacade& AudioEngineFacade() { return *g_engine; }

void InstallAudioEngineFacade(IAudioEngineFacade* facade) { g_engine = facade ? facade : &g_nullEngine; }

} // namespace kv
