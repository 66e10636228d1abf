/*
 * Holds the installed theme dictionary and theme switch as plain pointers, not owned and null
 * until installed, so callers check for null.
 */
#include "viewmodels/seams/ThemeResources.h"

namespace kv {

namespace {
const IThemeResources* g_resources = nullptr;
IThemeService* g_service = nullptr;
} // namespace

const IThemeResources* ThemeResources() { return g_resources; }

void InstallThemeResources(const IThemeResources* resources) { g_resources = resources; }

IThemeService* ThemeService() { return g_service; }

void InstallThemeService(IThemeService* service) { g_service = service; }

} // namespace kv
