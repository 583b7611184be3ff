#include "forms/Widgets.h"

#include "engine/Utf8.h"
#include "forms/RowStretch.h"
#include "forms/TextFit.h"

#include <QFile>
#include <QImageReader>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QResource>
#include <QScreen>
#include <QThread>
#include <qdrawutil.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

// The pieces of the picture scaled to one size of the widget, in device
// pixels. The side pieces run the whole height, the bottom one the whole
// width; the field is `field.width()` columns by the whole height. Each side
// piece is drawn from the picture's edge to `margin` short of its inner edge
// and the bottom piece from `margin` below its upper edge: there the pieces
// hold nothing but the field, so the field shows in their place and where
// they were cut (scaled without their neighbours) is never seen.
struct BackgroundImage::Pieces {
    QSize size;
    QImage left, right, bottom, field;
    int margin = 0;
    RowStretch stretch; // the field's columns over the whole width

    QRect LeftRect() const { return {0, 0, std::max(0, left.width() - margin), size.height()}; }
    QRect RightRect() const
    {
        const int x = size.width() - right.width() + margin;
        return {x, 0, size.width() - x, size.height()};
    }
    QRect BottomRect() const
    {
        const int y = size.height() - bottom.height() + margin;
        return {0, y, size.width(), size.height() - y};
    }
};

namespace {

// How dark the shade under a light caption is at its middle (of 255).
constexpr int kShadeAlpha = 44;

QImage ScaledTo(const QImage &image, QSize size)
{
    if (image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::uint32_t LittleEndian32(const uchar *bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
           std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
}

std::uint16_t LittleEndian16(const uchar *bytes)
{
    return std::uint16_t(bytes[0] | bytes[1] << 8);
}

// The pixels of a 32-bit top-down bitmap without compression where they lie in
// the uncompressed `resource`, as `format`; null when it is compressed or
// another kind of bitmap, is cut short or its pixels are not 4-byte aligned.
// The pixels are laid out as Format_RGB32 keeps them on a little-endian
// machine, provided every fourth byte is 255, as tools/make-artwork.sh writes
// them (checking it here would read every page at start-up; the test suite
// checks the stored pieces instead), and as Format_ARGB32 keeps them where
// that byte is the opacity.
QImage BitmapInPlace(const QResource &resource, QImage::Format format = QImage::Format_RGB32)
{
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const uchar *data = resource.data();
    const qint64 size = resource.size();
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian || !data || size < 54 ||
        data[0] != 'B' || data[1] != 'M')
        return {};
    const std::uint32_t offset = LittleEndian32(data + 10);
    const std::uint32_t header = LittleEndian32(data + 14);
    const auto width = std::int32_t(LittleEndian32(data + 18));
    const auto height = std::int32_t(LittleEndian32(data + 22));
    if (header < 40 || LittleEndian16(data + 26) != 1 || LittleEndian16(data + 28) != 32 ||
        LittleEndian32(data + 30) != 0 || width <= 0 || width > 0x4000 || height >= 0 ||
        height < -0x4000 || offset < 14 + header)
        return {};
    const qint64 rows = -qint64(height);
    const qint64 bytes = rows * width * 4;
    const uchar *pixels = data + offset;
    if (qint64(offset) + bytes > size || reinterpret_cast<quintptr>(pixels) % 4 != 0)
        return {};
    return QImage(pixels, width, int(rows), width * 4, format);
}

// Gives back to the system the whole pages of `pixels`, which lie in the
// program file, so that they stop counting as the program's memory; the
// system reads them from the file again if they are used again.
void ForgetProgramPages(const uchar *pixels, qsizetype size)
{
#ifdef Q_OS_LINUX
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr begin = (quintptr(pixels) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(pixels) + quintptr(size)) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
#else
    Q_UNUSED(pixels);
    Q_UNUSED(size);
#endif
}

// The bitmap in `path` decoded by the toolkit's reader, as `format`.
QImage DecodedBitmap(const QString &path, QImage::Format format = QImage::Format_RGB32)
{
    if (!QFile::exists(path))
        return {};
    QImageReader reader(path, "bmp");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    return image.isNull() ? image : image.convertToFormat(format);
}

} // namespace

QImage ReadBitmap(const QString &path, QImage::Format format)
{
    const QImage image = BitmapInPlace(QResource(path), format);
    return image.isNull() ? DecodedBitmap(path, format) : image;
}

UpdatesHeld::UpdatesHeld(std::initializer_list<QWidget *> widgets)
{
    for (QWidget *widget : widgets) {
        held_.emplace_back(widget, widget->testAttribute(Qt::WA_UpdatesDisabled));
        widget->setAttribute(Qt::WA_UpdatesDisabled);
    }
}

UpdatesHeld::~UpdatesHeld()
{
    for (auto it = held_.rbegin(); it != held_.rend(); ++it)
        it->first->setAttribute(Qt::WA_UpdatesDisabled, it->second);
}

QRect TextArea(const QLabel *label)
{
    if (label->text().isEmpty())
        return {};
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    const QFontMetrics metrics = label->fontMetrics();
    const int slack = metrics.height();
    return metrics.boundingRect(label->contentsRect(), flags, label->text())
               .adjusted(-slack, -slack, slack, slack) &
           label->rect();
}

QRect TextAreaCache::Of(const QLabel *label)
{
    if (!known_ || label->text() != text_ || label->font() != font_ || label->rect() != rect_) {
        text_ = label->text();
        font_ = label->font();
        rect_ = label->rect();
        area_ = TextArea(label);
        known_ = true;
    }
    return area_;
}

// The four pieces of a picture as they are stored.
struct BackgroundImage::Source {
    QImage left, right, bottom, field;
    bool inProgram = false; // all four drawn from where they lie in the program file

    static Source Read(const QString &prefix)
    {
        Source source;
        int inPlace = 0;
        auto read = [&](const char *name) {
            const QString path = prefix + QLatin1String(name);
            const QImage image = BitmapInPlace(QResource(path));
            if (image.isNull())
                return DecodedBitmap(path);
            ++inPlace;
            return image;
        };
        source.left = read("-left.bmp");
        source.right = read("-right.bmp");
        source.bottom = read("-bottom.bmp");
        source.field = read("-field.bmp");
        source.inProgram = inPlace == 4;
        return source;
    }
    // Once the pieces have been scaled, the pages of the program file they lie
    // in are given back: a window the size of the picture itself is rare, and
    // the pages are read again from the file if the pieces are scaled again.
    void ForgetPages() const
    {
        if (inProgram)
            for (const QImage *piece : {&left, &right, &bottom, &field})
                ForgetProgramPages(piece->constBits(), piece->sizeInBytes());
    }
    bool IsWhole() const
    {
        return !left.isNull() && !right.isNull() && !bottom.isNull() && !field.isNull() &&
               right.height() == left.height() && field.height() == left.height() &&
               bottom.height() <= left.height();
    }
    // The whole picture is as wide as the bottom piece and as high as the sides.
    QSize Size() const { return {bottom.width(), left.height()}; }
};

// The pieces of the picture `source` scaled to `target` device pixels, as the
// picture put together and then scaled would be; null when `source` lacks a
// piece, or when the scaling was given up. At the picture's own size the pieces
// are `source`'s own, with nothing scaled.
std::unique_ptr<BackgroundImage::Pieces>
BackgroundImage::PiecesAt(const Source &source, QSize target, const std::atomic<bool> *cancelled)
{
    if (!source.IsWhole() || target.isEmpty() || (cancelled && cancelled->load()))
        return nullptr;
    const double sx = double(target.width()) / source.Size().width();
    const double sy = double(target.height()) / source.Size().height();
    auto length = [](int design, double scale) {
        return std::max(1, int(std::lround(design * scale)));
    };
    auto pieces = std::make_unique<BackgroundImage::Pieces>();
    pieces->size = target;
    pieces->left = ScaledTo(source.left, {length(source.left.width(), sx), target.height()});
    pieces->right = ScaledTo(source.right, {length(source.right.width(), sx), target.height()});
    pieces->bottom =
        ScaledTo(source.bottom, {target.width(), length(source.bottom.height(), sy)});
    pieces->field = ScaledTo(source.field, {source.field.width(), target.height()});
    pieces->stretch = RowStretch(pieces->field.width(), target.width());
    // Two pixels of the picture, or one device pixel on a small screen.
    pieces->margin =
        std::max(1, int(std::ceil(2.0 * source.Size().height() / 768.0 * std::max(sx, sy))));
    return pieces;
}

// A scaling under way on its own thread. The thread owns nothing but this
// object's fields; the widget reads them only after joining it.
struct BackgroundImage::Scaling {
    QSize target;
    std::unique_ptr<Pieces> result;
    std::atomic<bool> cancelled{false};
    std::unique_ptr<QThread> thread;

    void Join()
    {
        if (thread) {
            thread->wait();
            thread.reset();
        }
    }
    ~Scaling()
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

const BackgroundImage::Source &BackgroundImage::CurrentSource() const
{
    const QString &prefix =
        devicePixelRatioF() > 1.0 && !prefix2x_.isEmpty() ? prefix2x_ : prefix_;
    if (!source_ || sourcePrefix_ != prefix) {
        source_ = std::make_unique<Source>(Source::Read(prefix));
        sourcePrefix_ = prefix;
    }
    return *source_;
}

void BackgroundImage::setImageResource(const QString &prefix, const QString &prefix2x)
{
    scaling_.reset();
    pieces_.reset();
    source_.reset();
    prefix_ = prefix;
    prefix2x_ = prefix2x;
    // The widget is most likely to be shown over its whole screen, as the
    // background of a full-screen window is; the size it has now is a default.
    const QScreen *s = screen();
    StartScaling(s ? s->geometry().size() * devicePixelRatioF() : QSize());
    update();
}

bool BackgroundImage::hasPicture() const
{
    return !prefix_.isEmpty();
}

void BackgroundImage::StartScaling(QSize target)
{
    scaling_.reset();
    if (prefix_.isEmpty() || target.isEmpty() || !CurrentSource().IsWhole())
        return;
    scaling_ = std::make_unique<Scaling>();
    Scaling *d = scaling_.get();
    d->target = target;
    auto scale = [d, source = CurrentSource()] {
        d->result = PiecesAt(source, d->target, &d->cancelled);
        if (d->result && d->target != source.Size())
            source.ForgetPages();
    };
#ifdef Q_OS_WIN
    // On Windows the pieces are made here and now: under Wine, the test
    // suites (Qt built by MinGW) sometimes did not end after their last test
    // when they had been made on a thread of their own.
    scale();
#else
    if (target == CurrentSource().Size()) {
        scale(); // nothing to scale
        return;
    }
    d->thread.reset(QThread::create(std::move(scale)));
    d->thread->start();
#endif
}

void BackgroundImage::FinishScaling() const
{
    if (!scaling_)
        return;
    scaling_->Join();
    // Only the pieces for the size drawn are kept.
    if (scaling_->result && scaling_->result->size == size() * devicePixelRatioF())
        pieces_ = std::move(scaling_->result);
    scaling_.reset();
}

const BackgroundImage::Pieces *BackgroundImage::EnsurePieces() const
{
    FinishScaling();
    const QSize target = size() * devicePixelRatioF();
    if (!hasPicture() || target.isEmpty()) {
        pieces_.reset();
        return nullptr;
    }
    if (pieces_ && pieces_->size == target)
        return pieces_.get();
    pieces_.reset(); // the old size's pieces go before the new ones are made
    pieces_ = PiecesAt(CurrentSource(), target, nullptr);
    return pieces_.get();
}

bool BackgroundImage::isPictureReady() const
{
    return EnsurePieces() != nullptr;
}

void BackgroundImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size while shown (the screen changed): the pieces are made for it
    // on the side until the next paint. While hidden, nothing is done until
    // the widget is painted at the size it is shown at.
    const QSize target = size() * devicePixelRatioF();
    if (isVisible() && hasPicture() && !(pieces_ && pieces_->size == target) &&
        !(scaling_ && scaling_->target == target))
        StartScaling(target);
    UpdateShade();
}

// Draws what `area` (in device pixels) covers of the picture and of the shade.
// The painter works in device pixels.
void BackgroundImage::Draw(QPainter &painter, const QRect &area) const
{
    const Pieces *p = EnsurePieces();
    if (!p) {
        painter.fillRect(area, palette().window());
        return;
    }
    const QRect left = p->LeftRect() & area;
    const QRect right = p->RightRect() & area;
    const QRect bottom = p->BottomRect() & area;
    const QRect field =
        QRect(QPoint(p->LeftRect().right() + 1, 0),
              QPoint(p->RightRect().left() - 1, p->BottomRect().top() - 1)) & area;
    if (!field.isEmpty())
        DrawField(painter, *p, field);
    if (!left.isEmpty())
        painter.drawImage(left.topLeft(), p->left, left);
    if (!right.isEmpty())
        painter.drawImage(right.topLeft(), p->right,
                          right.translated(p->right.width() - p->size.width(), 0));
    if (!bottom.isEmpty())
        painter.drawImage(bottom.topLeft(), p->bottom,
                          bottom.translated(0, p->bottom.height() - p->size.height()));
}

namespace {

// The image `painter` writes into pixel for pixel, and where the painter's
// (0, 0) lies in it; null where it draws otherwise (scaled, turned, into
// something other than a 32-bit image in memory, or clipped by itself).
QImage *ImageWrittenAsIs(QPainter &painter, QPoint *origin)
{
    QPaintEngine *engine = painter.paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || painter.hasClipping())
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    default:
        return nullptr;
    }
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) ||
        t.dy() != std::floor(t.dy()))
        return nullptr;
    *origin = QPoint(int(t.dx()), int(t.dy()));
    return image;
}

// Rows of at most this many bytes at a time, where the field goes through a
// strip of its own.
constexpr int kStripBytes = 64 * 1024;

} // namespace

// The columns of the field stretched sideways over `field` (in the painter's
// device pixels), its rows as they are. Painting the window, the stretched
// rows are written straight into the window's image, inside the part being
// painted; into anything else they go a few rows at a time through a strip
// the painter copies. Either way each pixel gets the same value.
void BackgroundImage::DrawField(QPainter &painter, const Pieces &p, const QRect &field) const
{
    const auto row = [&p](int y) {
        return reinterpret_cast<const std::uint32_t *>(p.field.constScanLine(y));
    };
    QPoint origin;
    if (QImage *image = ImageWrittenAsIs(painter, &origin)) {
        // What is being painted, in the image's pixels; without a paint
        // region, all of it.
        QRegion painted = painter.paintEngine()->systemClip();
        if (painted.isEmpty())
            painted = image->rect();
        for (const QRect &part : painted & field.translated(origin) & image->rect())
            for (int y = part.top(); y <= part.bottom(); ++y)
                p.stretch.Row(row(y - origin.y()),
                              reinterpret_cast<std::uint32_t *>(image->scanLine(y)) + part.left(),
                              part.left() - origin.x(), part.right() + 1 - origin.x());
        return;
    }
    const int rows = std::clamp(kStripBytes / (4 * field.width()), 1, field.height());
    QImage strip(field.width(), rows, QImage::Format_RGB32);
    for (int top = field.top(); top <= field.bottom(); top += rows) {
        const int count = std::min(rows, field.bottom() + 1 - top);
        for (int y = 0; y < count; ++y)
            p.stretch.Row(row(top + y), reinterpret_cast<std::uint32_t *>(strip.scanLine(y)),
                          field.left(), field.right() + 1);
        painter.drawImage(QPoint(field.left(), top), strip, QRect(0, 0, field.width(), count));
    }
}

QImage BackgroundImage::picture() const
{
    const Pieces *p = EnsurePieces();
    if (!p)
        return {};
    QImage image(p->size, QImage::Format_RGB32);
    QPainter painter(&image);
    Draw(painter, image.rect());
    return image;
}

void BackgroundImage::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    const QRect area = event->rect();
    // In device pixels, so each piece is copied pixel for pixel. Each
    // rectangle of the region is drawn on its own, so that only what the
    // region covers is drawn, not its bounding rectangle.
    painter.scale(1.0 / ratio, 1.0 / ratio);
    for (const QRect &part : event->region())
        Draw(painter, QRect(part.topLeft() * ratio, part.size() * ratio).adjusted(-1, -1, 1, 1));
    painter.resetTransform();
    if (!shadeRect_.isEmpty() && shadeRect_.intersects(area)) {
        // An oval darker towards the middle, even over the caption's area.
        QRadialGradient shade(QPointF(0.5, 0.5), 0.5);
        shade.setCoordinateMode(QGradient::ObjectMode);
        shade.setColorAt(0.0, QColor(0, 0, 0, kShadeAlpha));
        shade.setColorAt(0.6, QColor(0, 0, 0, kShadeAlpha));
        shade.setColorAt(1.0, QColor(0, 0, 0, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawEllipse(shadeRect_);
    }
}

void BackgroundImage::setShadeUnder(QWidget *widget)
{
    if (shaded_)
        shaded_->removeEventFilter(this);
    shaded_ = widget;
    if (widget)
        widget->installEventFilter(this);
    UpdateShade();
}

QRect BackgroundImage::shadeRect() const
{
    return shadeRect_;
}

void BackgroundImage::UpdateShade()
{
    QRect rect;
    if (shaded_ && shaded_->isVisibleTo(window()) && shaded_->window() == window()) {
        // An oval whose even middle (six tenths of its size) holds the
        // widget's whole face.
        const QRect face(mapFrom(window(), shaded_->mapTo(window(), QPoint(0, 0))),
                         shaded_->size());
        const QPointF c = QRectF(face).center();
        const double rx = face.width() / 2.0 * M_SQRT2 / 0.6;
        const double ry = face.height() / 2.0 * M_SQRT2 / 0.6;
        rect = QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry).toAlignedRect();
    }
    if (rect == shadeRect_)
        return;
    update(shadeRect_);
    shadeRect_ = rect;
    update(shadeRect_);
}

bool BackgroundImage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == shaded_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            UpdateShade();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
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
    const int before = filledWidth();
    {
        // The toolkit paints the bar at once when its value changes, with
        // whatever else of the window is waiting to be painted: the screen
        // would then show half a change, and the rest a frame later. Held
        // here, the columns whose fill changed are painted with the rest of
        // the change in the window's next frame.
        const UpdatesHeld held({this});
        setValue(std::clamp(position, minimum(), maximum()));
    }
    const int after = filledWidth();
    if (after != before)
        update(QRect(1 + std::min(before, after), 1, std::abs(after - before), height() - 2));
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

QString ControlsAsBlanks(QString text)
{
    for (QChar &c : text)
        if (utf8::IsControl(c.unicode()))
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
    auto cut = [&](const QString &start) { return open + Isolated(start + ellipsis) + close; };
    return cut(LongestFittingStart(
        inner, [&](const QString &start) { return metrics.horizontalAdvance(cut(start)) <= width; }));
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
