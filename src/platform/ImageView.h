// The image control: shows its picture's bitmap 1:1 at its top-left corner and repaints when
// the bitmap's canvas marks it.
#pragma once

#include "platform/Bitmap.h"

#include <QWidget>

namespace platform {

class ImageView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
public:
    explicit ImageView(QWidget *parent = nullptr);

    Bitmap &bitmap() { return bitmap_; }
    // With autoSize the control takes the size of its bitmap.
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Bitmap bitmap_;
    bool autoSize_ = false;
};

} // namespace platform
