#include "app/FaceLook.h"

#include "controls/AttachedServices.h"
#include "viewmodels/themes/ThemeService.h"

namespace kv {

namespace {
// What a face sees without an application: no theme values.
const ThemeResources& NoResources()
{
    static const ThemeResources none;
    return none;
}
} // namespace

FaceLook::FaceLook(QObject* parent) : QObject(parent), resources_(&NoResources()) {}

void FaceLook::classBegin()
{
    // The creating engine is known now, before any property is set: the faces follow the theme of the
    // application whose services it carries.
    const UiServices* services = AttachedUiServices(this);
    if (!services || !services->Themes) return;
    resources_ = &services->Themes->Resources();
    connect(resources_, &ThemeResources::valueChanged, this, &FaceLook::OnThemeValueChanged);
}

void FaceLook::setFamily(const QString& family)
{
    if (familyName_ == family) return;
    familyName_ = family;
    family_ = FaceFamilyFromName(family);
    if (!family_) qWarning("FaceLook: unknown family %s", qPrintable(family));
    emit inputChanged();
    Update();
}

void FaceLook::OnThemeValueChanged(const QString& key)
{
    if (family_ && FaceKeys(*family_).contains(key)) Update();
}

void FaceLook::Update()
{
    if (!family_) return;
    FaceState state;
    state.Toggle = toggle_;
    state.Checked = checked_;
    state.Hovered = hovered_;
    state.Pressed = pressed_;
    state.Accent = accent_;
    state.Duck = duck_;
    state.Active = active_;
    state.Selected = selected_;
    const FaceSpec face = ResolveFace(*family_, state, resources_);
    const quint32 surface = FaceArgb(face.Surface, *resources_);
    const quint32 edge = FaceArgb(face.Edge, *resources_);
    const quint32 text = FaceArgb(face.Text, *resources_);
    if (surface == surface_ && edge == edge_ && text == text_ && face.Opacity == opacity_) return;
    surface_ = surface;
    edge_ = edge;
    text_ = text;
    opacity_ = face.Opacity;
    emit faceChanged();
}

} // namespace kv
