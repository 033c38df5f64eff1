// The image control: shows its picture's bitmap at its top-left corner and repaints when the
// bitmap's canvas marks it. On a screen of device pixel ratio r each bitmap pixel is a block of
// wholeFactor(r) x wholeFactor(r) screen pixels, so the picture stays sharp: at r = 1.5 it is
// shown 1:1 in screen pixels (and covers two thirds of the control), at r = 2 doubled.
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

    // The largest whole number not above the ratio, at least 1 and at most 64.
    // Example: 1.5 -> 1; 2 -> 2; 2.75 -> 2; 0.5 -> 1.
    static int wholeFactor(qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fitToBitmap();

    Bitmap bitmap_;
    bool autoSize_ = false;
    bool repaintPosted_ = false;
};

} // namespace platform
