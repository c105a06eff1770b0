// The gradient label used for every title bar and pad header.
#pragma once

#include <QLabel>
#include <cstdint>

#include "window/labelg.h"

namespace bq::ui {

class TLabelG : public QLabel {
    Q_OBJECT
public:
    explicit TLabelG(QWidget* parent = nullptr);

    // Colour values 0x00BBGGRR; Color is the start of the gradient.
    std::uint32_t Color() const { return color_; }
    void setColor(std::uint32_t c);
    std::uint32_t GradationColor() const { return gradation_; }
    void setGradationColor(std::uint32_t c);
    bool lineX = true;
    bool centreLayout = false;  // vertical layout: top (false) or centre

    // The picture as painted, for tests.
    QImage render() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::uint32_t color_ = 0xFFFFFF;
    std::uint32_t gradation_ = labelg::kDefaultGradation;
};

QColor colorFromValue(std::uint32_t bgr);

}  // namespace bq::ui
