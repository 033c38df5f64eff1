// The image control: shows a bitmap at its top-left corner (its own, or one it is given) and
// repaints when the bitmap's canvas marks it. On a screen of device pixel ratio r each bitmap pixel is a block of
// wholeFactor(r) x wholeFactor(r) screen pixels, so the picture stays sharp: at r = 1.5 it is
// shown 1:1 in screen pixels (and covers two thirds of the control), at r = 2 doubled; a picture
// factor enlarges the blocks by a whole number again.
#pragma once

#include "raster/Bitmap.h"
#include "desktop/platform/BitmapImage.h"

#include <QWidget>

namespace platform {

class ImageView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
public:
    explicit ImageView(QWidget *parent = nullptr);

    // The bitmap shown: the control's own until setBitmap gives it another.
    raster::Bitmap &bitmap() { return *bitmap_; }
    const raster::Bitmap &bitmap() const { return *bitmap_; }
    // Shows the bitmap, which must outlive the control or be replaced first; the control takes
    // its change and resize notices.
    void setBitmap(raster::Bitmap &bitmap);
    // With autoSize the control takes the size of its bitmap whenever the bitmap has one;
    // an empty bitmap leaves the control's size alone.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);

    QSize sizeHint() const override;

    // Each bitmap pixel shown as factor x factor blocks of what the screen would show it as (1 to
    // 8); the control does not resize itself for it. Example: setPictureFactor(2) on a screen of
    // ratio 1 shows each pixel as a 2 x 2 block.
    int pictureFactor() const { return pictureFactor_; }
    void setPictureFactor(int factor);
    // The side of a bitmap pixel on screen in device pixels: wholeFactor(ratio) * pictureFactor.
    int blockSize() const;

    // The largest whole number not above the ratio, at least 1 and at most 64.
    // Example: 1.5 -> 1; 2 -> 2; 2.75 -> 2; 0.5 -> 1.
    static int wholeFactor(qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fitToBitmap();
    void follow(raster::Bitmap &bitmap);

    raster::Bitmap own_;
    raster::Bitmap *bitmap_ = &own_;
    bool autoSize_ = false;
    int pictureFactor_ = 1;
    bool repaintPosted_ = false;
};

} // namespace platform
