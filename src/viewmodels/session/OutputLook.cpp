/*
 * Keeps the dashboard's layout flags and works out from them which clock and meters show and to
 * which side the meters align. Each setter names the derived properties that read its flag, so a
 * new dependency has to join that list.
 */
#include "viewmodels/session/OutputLook.h"

namespace kv {

void OutputLook::SetIsRetroSkin(const bool& value)
{
    SetProperty(m_IsRetroSkin, value, {"IsRetroSkin", "IsCenterClockVisible"});
}

void OutputLook::SetIsCompactDashboard(const bool& value)
{
    SetProperty(m_IsCompactDashboard, value,
                {"IsCompactDashboard", "IsCenterClockVisible", "ShowDiagnosticMeters", "LeftVuAlignment",
                 "RightVuAlignment"});
}

void OutputLook::SetIsUltraCompactDashboard(const bool& value)
{
    SetProperty(m_IsUltraCompactDashboard, value, {"IsUltraCompactDashboard", "ShowSideVuMeters"});
}

bool OutputLook::IsCenterClockVisible() const { return !(m_IsRetroSkin && m_IsCompactDashboard); }

bool OutputLook::ShowDiagnosticMeters() const { return !m_IsCompactDashboard; }

bool OutputLook::ShowSideVuMeters() const { return !m_IsUltraCompactDashboard; }

Qt::Alignment OutputLook::LeftVuAlignment() const { return m_IsCompactDashboard ? Qt::AlignRight : Qt::AlignLeft; }

Qt::Alignment OutputLook::RightVuAlignment() const { return m_IsCompactDashboard ? Qt::AlignLeft : Qt::AlignRight; }

void OutputLook::OnWindowStateChanged(int windowState)
{
    constexpr int kMaximised = 2;
    // Without the retro skin the window state changes nothing here; with it, full screen (3) hides
    // the side meters just as a normal window does.
    if (m_IsRetroSkin) SetIsVuVisible(windowState == kMaximised);
}

} // namespace kv
