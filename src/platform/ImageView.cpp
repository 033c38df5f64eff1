// The image control: shows its picture's bitmap 1:1 at its top-left corner and repaints when
// the bitmap's canvas marks it.
#include "ImageView.h"

#include <QPaintEvent>
#include <QPainter>

namespace platform {

ImageView::ImageView(QWidget *parent) : QWidget(parent)
{
    // The marks of one handler are gathered into one queued call of update(): a picture of a
    // thousand labels posts one call, not a thousand, and the view repaints when the event loop
    // next runs (after the handler, or inside the loop of a modal box).
    bitmap_.canvas().setOnChange([this] {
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
    bitmap_.setOnResize([this] {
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
    return bitmap_.image().isNull() ? QWidget::sizeHint() : bitmap_.image().size();
}

void ImageView::fitToBitmap()
{
    if (autoSize_ && bitmap_.width() > 0 && bitmap_.height() > 0)
        resize(bitmap_.width(), bitmap_.height());
}

void ImageView::paintEvent(QPaintEvent *event)
{
    const QImage &image = bitmap_.image();
    const QRect dirty = event->rect() & image.rect();
    if (dirty.isEmpty())
        return;
    QPainter painter(this);
    painter.drawImage(dirty, image, dirty);
}

} // namespace platform
