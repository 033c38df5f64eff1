// The image control: shows its bitmap at its top-left corner, each pixel a whole block of screen
// pixels, and repaints when the bitmap's canvas marks it.
#include "desktop/platform/ImageView.h"

#include "desktop/platform/GlyphCache.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace platform {

namespace {

// To assistive technology the control is an image (a plain widget would be a panel); its name
// and description are the widget's accessible name and description.
QAccessibleInterface *imageInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("platform::ImageView") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

} // namespace

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(imageInterface);
        return true;
    }();
    (void)factoryInstalled;
    useQtGlyphs(own_.canvas());
    follow(own_);
}

void ImageView::setBitmap(raster::Bitmap &bitmap)
{
    if (&bitmap == bitmap_)
        return;
    bitmap_->canvas().setOnChange({});
    bitmap_->setOnResize({});
    bitmap_ = &bitmap;
    follow(bitmap);
    fitToBitmap();
    update();
}

void ImageView::follow(raster::Bitmap &bitmap)
{
    // The marks of one handler are gathered into one queued call of update(): a picture of a
    // thousand labels posts one call, not a thousand, and the view repaints when the event loop
    // next runs (after the handler, or inside the loop of a modal box).
    bitmap.canvas().setOnChange([this] {
        if (repaintPosted_)
            return;
        repaintPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                repaintPosted_ = false;
                update();
            },
            Qt::QueuedConnection);
    });
    bitmap.setOnResize([this] {
        fitToBitmap();
        update();
    });
}

void ImageView::setAutoSize(bool on)
{
    autoSize_ = on;
    fitToBitmap();
}

QSize ImageView::sizeHint() const
{
    return bitmap_->width() > 0 && bitmap_->height() > 0 ? QSize(bitmap_->width(), bitmap_->height())
                                                          : QWidget::sizeHint();
}

void ImageView::fitToBitmap()
{
    if (autoSize_ && bitmap_->width() > 0 && bitmap_->height() > 0)
        resize(bitmap_->width(), bitmap_->height());
}

int ImageView::wholeFactor(qreal devicePixelRatio)
{
    // A ratio computed as 2 may arrive as 1.9999999; it still means 2.
    const qreal f = std::floor(devicePixelRatio + 1e-6);
    return f < 1 ? 1 : f > 64 ? 64 : int(f);
}

void ImageView::setPictureFactor(int factor)
{
    factor = factor < 1 ? 1 : factor > 8 ? 8 : factor;
    if (factor == pictureFactor_)
        return;
    pictureFactor_ = factor;
    update();
}

int ImageView::blockSize() const
{
    return wholeFactor(devicePixelRatioF()) * pictureFactor_;
}

void ImageView::paintEvent(QPaintEvent *)
{
    const QImage image = imageOf(*bitmap_);
    if (image.isNull())
        return;
    QPainter painter(this);
    // One bitmap pixel is a whole block of screen pixels, never a fractional one: at a ratio of
    // 1.5 it is one screen pixel, at 2 or 2.5 a 2 x 2 block. The painter then draws 1:1 or
    // doubles, tripling ... by nearest neighbour; the paint event's region clips the rest.
    const qreal ratio = devicePixelRatioF();
    const qreal scale = blockSize() / ratio;
    painter.scale(scale, scale);
    painter.drawImage(QPointF(0, 0), image);
}

} // namespace platform
