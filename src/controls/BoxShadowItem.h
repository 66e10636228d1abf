#pragma once
// `BoxShadow` in QML: a rounded box with CSS-like shadows ("x y blur spread colour", "inset ...", several
// separated by commas, or a theme's shadow text). Outer shadows fall outside the box, inset shadows inside
// it over its fill. The item reaches `extent` beyond the box on every side, so a user lays it out with
// `anchors.fill: frame; anchors.margins: -extent`. The blurred layers are cached per size and list, and
// shared by all boxes; a change of the list glides over `transitionDuration` ms.
#include "viewmodels/themes/ThemeValue.h"

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace kv {

class BoxShadowItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(BoxShadow)
    Q_PROPERTY(QString shadows READ shadows WRITE setShadows NOTIFY shadowsChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY lookChanged)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY lookChanged)
    Q_PROPERTY(int transitionDuration READ transitionDuration WRITE setTransitionDuration NOTIFY lookChanged)
    Q_PROPERTY(qreal extent READ extent NOTIFY shadowsChanged)

public:
    // The two blurred layers of a box: outer shadows around it, inset shadows inside it, each an image of
    // the whole item.
    struct Layers {
        QImage Outer, Inset;
    };

    explicit BoxShadowItem(QQuickItem* parent = nullptr);

    // How far outer shadows reach beyond the box (offset, blur and spread), rounded up.
    static qreal Extent(const QList<kv::BoxShadow>& shadows);
    // Renders the layers of a box of the given size, radius and shadows inside an item reaching `extent`
    // beyond it.
    static Layers Render(QSizeF box, qreal radius, const QList<kv::BoxShadow>& shadows, qreal extent);

    QString shadows() const { return text_; }
    void setShadows(const QString& text);
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color);
    qreal borderWidth() const { return borderWidth_; }
    void setBorderWidth(qreal width);
    int transitionDuration() const { return duration_; }
    void setTransitionDuration(int ms);
    qreal extent() const { return extent_; }

    void paint(QPainter* painter) override;

signals:
    void shadowsChanged();
    void lookChanged();

private:
    const Layers& Cached();

    QString text_;
    QList<kv::BoxShadow> list_;
    qreal extent_ = 0;
    qreal radius_ = 0;
    QColor color_ = Qt::transparent, borderColor_ = Qt::transparent;
    qreal borderWidth_ = 0;
    int duration_ = 0;

    // The cache: layers for one size, radius and list.
    Layers layers_;
    QSize cachedSize_;
    qreal cachedRadius_ = -1;
    QList<kv::BoxShadow> cachedList_;
    bool cacheValid_ = false;

    // While a change glides: the layers of the list before it, faded out as the new ones fade in.
    Layers previous_;
    QVariantAnimation glide_;
};

} // namespace kv
