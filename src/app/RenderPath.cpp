/*
 * Reads the renderer name from a throwaway OpenGL context and switches Qt Quick to its software
 * renderer when the name is missing or belongs to a CPU rasteriser.
 */
#include "app/RenderPath.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace kv {

bool IsSoftwareRasteriser(const QString& glRenderer)
{
    // Entries must be lower case, since the renderer name is lowered before the search: "GDI
    // Generic" matches "gdi generic".
    static const char* const kSoftware[] = {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swiftshader",
                                            "basic render driver", "gdi generic"};
    const QString renderer = glRenderer.toLower();
    for (const char* name : kSoftware)
        if (renderer.contains(QLatin1String(name))) return true;
    return false;
}

namespace {

// The renderer string of the default OpenGL context, empty when there is none.
QString OpenGlRenderer()
{
    QOpenGLContext context;
    if (!context.create()) return {};
    QOffscreenSurface surface;
    // The surface takes the format the context really got, because makeCurrent() needs the two to
    // be compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
    const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // Copied into a QString while the context is still current; the driver owns the original text.
    const QString renderer = text ? QString::fromLatin1(text) : QString();
    context.doneCurrent();
    return renderer;
}

} // namespace

QString ChooseRenderPath()
{
    // Returns before the probe, so no OpenGL context is created when the environment has decided.
    if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        return QStringLiteral("as set in the environment (QT_QUICK_BACKEND=%1, QSG_RHI_BACKEND=%2)")
            .arg(qEnvironmentVariable("QT_QUICK_BACKEND"), qEnvironmentVariable("QSG_RHI_BACKEND"));
    const QString renderer = OpenGlRenderer();
    if (renderer.isEmpty() || IsSoftwareRasteriser(renderer)) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return renderer.isEmpty() ? QStringLiteral("software (no OpenGL)")
                                  : QStringLiteral("software (OpenGL renderer: %1)").arg(renderer);
    }
    // No API is set on this path.
    return QStringLiteral("OpenGL (renderer: %1)").arg(renderer);
}

} // namespace kv
