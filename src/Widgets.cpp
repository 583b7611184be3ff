#include "Widgets.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QThread>
#include <qdrawutil.h>

#include <algorithm>
#include <atomic>

namespace {

// The picture in `path` at `target` device pixels (as decoded when `target`
// is empty or already its size).
QImage DecodedAt(const QString &path, QSize target, const std::atomic<bool> *cancelled = nullptr)
{
    QImage image(path);
    if (image.isNull() || target.isEmpty() || image.size() == target ||
        (cancelled && cancelled->load()))
        return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// A decoding under way on its own thread. The thread owns nothing but this
// object's fields; the widget reads them only after joining it.
struct BackgroundImage::Decode {
    QSize target;
    QImage result;
    std::atomic<bool> cancelled{false};
    std::unique_ptr<QThread> thread;

    void Join()
    {
        if (thread) {
            thread->wait();
            thread.reset();
        }
    }
    ~Decode()
    {
        cancelled = true;
        Join();
    }
};

BackgroundImage::BackgroundImage(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

BackgroundImage::~BackgroundImage() = default;

QString BackgroundImage::ResourcePath() const
{
    return devicePixelRatioF() > 1.0 && !path2x_.isEmpty() ? path2x_ : path_;
}

void BackgroundImage::setImageResource(const QString &path, const QString &path2x)
{
    decode_.reset();
    image_ = QImage();
    scaled_ = QPixmap();
    path_ = path;
    path2x_ = path2x;
    // The widget is most likely to be shown over its whole screen, as the
    // background of a full-screen window is; the size it has now is a default.
    const QScreen *s = screen();
    StartDecode(s ? s->geometry().size() * devicePixelRatioF() : QSize());
    update();
}

void BackgroundImage::setImage(const QImage &image)
{
    decode_.reset();
    path_.clear();
    path2x_.clear();
    image_ = image;
    scaled_ = QPixmap();
    update();
}

bool BackgroundImage::hasPicture() const
{
    return !path_.isEmpty() || !image_.isNull();
}

void BackgroundImage::StartDecode(QSize target)
{
    decode_.reset();
    if (path_.isEmpty())
        return;
    decode_ = std::make_unique<Decode>();
    Decode *d = decode_.get();
    d->target = target;
    auto decode = [d, path = ResourcePath()] {
        d->result = DecodedAt(path, d->target, &d->cancelled);
    };
#ifdef Q_OS_WIN
    // On Windows the picture is decoded here and now: under Wine, the test
    // suites (Qt built by MinGW) sometimes did not end after their last test
    // when it had been decoded on a thread of its own.
    decode();
#else
    d->thread.reset(QThread::create(std::move(decode)));
    d->thread->start();
#endif
}

void BackgroundImage::FinishDecode() const
{
    if (!decode_)
        return;
    decode_->Join();
    const qreal ratio = devicePixelRatioF();
    const QSize target = size() * ratio;
    // Only a picture of the size drawn is kept.
    if (decode_->result.size() == target) {
        scaled_ = QPixmap::fromImage(std::move(decode_->result));
        scaled_.setDevicePixelRatio(ratio);
    }
    decode_.reset();
}

void BackgroundImage::EnsureScaled() const
{
    FinishDecode();
    const qreal ratio = devicePixelRatioF();
    const QSize target = size() * ratio;
    if (!hasPicture() || target.isEmpty()) {
        scaled_ = QPixmap();
        return;
    }
    if (scaled_.size() == target && scaled_.devicePixelRatio() == ratio)
        return;
    scaled_ = QPixmap(); // the old size's copy goes before the new one is made
    QImage image = image_.isNull() ? DecodedAt(ResourcePath(), target)
                                   : image_.scaled(target, Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation);
    scaled_ = QPixmap::fromImage(std::move(image));
    scaled_.setDevicePixelRatio(ratio);
}

const QPixmap &BackgroundImage::scaledPixmap() const
{
    EnsureScaled();
    return scaled_;
}

void BackgroundImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size while shown (the screen changed): the picture is decoded and
    // scaled for it on the side until the next paint. While hidden, nothing is
    // done until the widget is painted at the size it is shown at.
    const QSize target = size() * devicePixelRatioF();
    if (isVisible() && !path_.isEmpty() && scaled_.size() != target &&
        !(decode_ && decode_->target == target))
        StartDecode(target);
}

void BackgroundImage::paintEvent(QPaintEvent *event)
{
    EnsureScaled();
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

namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

bool IsControl(char16_t u)
{
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

QString ControlsAsBlanks(QString text)
{
    for (QChar &c : text)
        if (IsControl(c.unicode()))
            c = QLatin1Char(' ');
    return text;
}

// `text` as one directional isolate that takes its direction from its first
// strong character. Isolates the text opens are closed before the end, and a
// stray closing one, which would end this isolate early, is left out; the end
// of an isolate ends every embedding and override opened inside it.
QString Isolated(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QChar(kFirstStrongIsolate);
    int open = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x2066 && u <= 0x2068) {
            ++open;
        } else if (u == kPopDirectionalIsolate) {
            if (open == 0)
                continue;
            --open;
        }
        out += c;
    }
    out += QString(open + 1, QChar(kPopDirectionalIsolate));
    return out;
}

} // namespace

QString PlainLineLabel::DisplayedText(const QString &text, const QFontMetrics &metrics, int width)
{
    if (text.isEmpty())
        return text;
    const bool bracketed = text.size() >= 2 && text.front() == QLatin1Char('[') &&
                           text.back() == QLatin1Char(']');
    const QString open = bracketed ? QStringLiteral("[") : QString();
    const QString close = bracketed ? QStringLiteral("]") : QString();
    const QString inner = ControlsAsBlanks(bracketed ? text.mid(1, text.size() - 2) : text);

    const QString whole = open + Isolated(inner) + close;
    if (metrics.horizontalAdvance(whole) <= width)
        return whole;

    // The longest start of the name, cut between characters as the reader sees
    // them, that fits with an ellipsis. The ellipsis goes inside the isolate, at
    // the cut: on the right of a left-to-right name, on the left of one written
    // right to left.
    const QString ellipsis(QChar(0x2026));
    auto cut = [&](qsizetype length) {
        return open + Isolated(inner.left(length) + ellipsis) + close;
    };
    QList<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, inner);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < inner.size();
         at = finder.toNextBoundary())
        boundaries.append(at);
    qsizetype low = 0; // index into boundaries of the longest cut known to fit, plus one
    qsizetype high = boundaries.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(cut(boundaries[middle - 1])) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return cut(low == 0 ? 0 : boundaries[low - 1]);
}

QString PlainLineLabel::displayedText() const
{
    const int width = contentsRect().width();
    if (cachedWidth_ != width || cachedText_ != text() || cachedFont_ != font()) {
        cachedShown_ = DisplayedText(text(), fontMetrics(), width);
        cachedText_ = text();
        cachedFont_ = font();
        cachedWidth_ = width;
    }
    return cachedShown_;
}

void PlainLineLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    // Left to right whatever the layout's direction, so "[" leads and "]" ends.
    painter.drawText(contentsRect(),
                     int(alignment()) | Qt::TextSingleLine | Qt::TextForceLeftToRight,
                     displayedText());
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
