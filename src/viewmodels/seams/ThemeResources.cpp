#include "viewmodels/seams/ThemeResources.h"

namespace kv {

namespace {
const IThemeResources* g_resources = nullptr;
}

const IThemeResources* ThemeResources() { return g_resources; }

void InstallThemeResources(const IThemeResources* resources) { g_resources = resources; }

} // namespace kv
