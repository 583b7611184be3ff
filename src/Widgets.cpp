#include "Widgets.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <qdrawutil.h>

#include <algorithm>

BackgroundImage::BackgroundImage(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void BackgroundImage::setImage(const QImage &image)
{
    image_ = image;
    rescale();
    update();
}

void BackgroundImage::rescale()
{
    const qreal ratio = devicePixelRatioF();
    const QSize target = size() * ratio;
    if (image_.isNull() || target.isEmpty()) {
        scaled_ = QPixmap();
        return;
    }
    if (scaled_.size() == target)
        return;
    scaled_ = QPixmap::fromImage(
        image_.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    scaled_.setDevicePixelRatio(ratio);
}

void BackgroundImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rescale();
}

void BackgroundImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (scaled_.isNull())
        painter.fillRect(event->rect(), palette().window());
    else
        painter.drawPixmap(0, 0, scaled_);
}

FlatSpeedButton::FlatSpeedButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void FlatSpeedButton::setMargin(int margin)
{
    margin_ = margin;
    update();
}

QRect FlatSpeedButton::captionRect() const
{
    const int textHeight = fontMetrics().height();
    QRect r(0, height() - (margin_ + 1) - textHeight, width(), textHeight);
    if (isDown())
        r.translate(1, 1);
    return r;
}

QSize FlatSpeedButton::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    return {fm.horizontalAdvance(text()) + 8, fm.height() + 2 * (margin_ + 1)};
}

void FlatSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isDown())
        qDrawShadeRect(&painter, rect(), palette(), true, 1);
    else if (underMouse())
        qDrawShadeRect(&painter, rect(), palette(), false, 1);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(captionRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text());
}

void FlatSpeedButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void FlatSpeedButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

SmoothProgressBar::SmoothProgressBar(QWidget *parent) : QProgressBar(parent)
{
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
    setRange(0, 100);
    setValue(0);
}

void SmoothProgressBar::setPosition(int position)
{
    setValue(std::clamp(position, minimum(), maximum()));
}

int SmoothProgressBar::filledWidth() const
{
    const int inner = std::max(0, width() - 2);
    const long long span = static_cast<long long>(maximum()) - minimum();
    if (span <= 0)
        return 0;
    return static_cast<int>((static_cast<long long>(value()) - minimum()) * inner / span);
}

void SmoothProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), true, 1, &palette().brush(QPalette::Button));
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(QRect(inner.left(), inner.top(), filledWidth(), inner.height()),
                     palette().highlight());
}

PlainLineLabel::PlainLineLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QString PlainLineLabel::displayedText() const
{
    QString shown = text();
    for (QChar &c : shown) {
        const char16_t u = c.unicode();
        if (u < 0x20)
            c = QChar(char16_t(0x2400 + u)); // the control pictures block
        else if (u == 0x7F)
            c = QChar(char16_t(0x2421));
        else if (u == 0x2028 || u == 0x2029)
            c = QChar(char16_t(0x2424));
    }
    return fontMetrics().elidedText(shown, Qt::ElideRight, contentsRect().width());
}

void PlainLineLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, displayedText());
}

FlatBevelLabel::FlatBevelLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setContentsMargins(1, 1, 1, 1);
}

void FlatBevelLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
