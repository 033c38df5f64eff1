// The image control: shows its picture's bitmap 1:1 at its top-left corner and repaints when
// the bitmap's canvas marks it.
#pragma once

#include "Bitmap.h"

#include <QWidget>

namespace platform {

class ImageView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
public:
    explicit ImageView(QWidget *parent = nullptr);

    Bitmap &bitmap() { return bitmap_; }
    const Bitmap &bitmap() const { return bitmap_; }
    // With autoSize the control takes the size of its bitmap whenever the bitmap has one;
    // an empty bitmap leaves the control's size alone.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fitToBitmap();

    Bitmap bitmap_;
    bool autoSize_ = false;
    bool repaintPosted_ = false;
};

} // namespace platform
