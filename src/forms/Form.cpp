#include "forms/Form.h"

#include "access/Accessibility.h"
#include "platform/Fonts.h"
#include "forms/Widgets.h"
#include "forms/Zoom.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <qdrawutil.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace form {

namespace {

// The option list. When it takes the focus with nothing selected it keeps no
// current row either, so the first arrow key press selects the first option
// rather than the second.
class OptionList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // The item view repaints the whole list when it gains or loses the focus
    // and when its window is activated or deactivated (a box opening over it
    // and closing). With the same colours in an active and an inactive window
    // only the current row (its focus frame) and the chosen one can look
    // different then; those are repainted, not the whole list.
    void focusInEvent(QFocusEvent *event) override
    {
        const bool hadCurrent = currentIndex().isValid();
        {
            const UpdatesHeld held({this, viewport()});
            QListWidget::focusInEvent(event);
        }
        if (!hadCurrent && selectionModel()->selectedIndexes().isEmpty())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        UpdateFocusDependentRows();
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        {
            const UpdatesHeld held({this, viewport()});
            QListWidget::focusOutEvent(event);
        }
        UpdateFocusDependentRows();
    }

    // The item view lays its rows out on a timer after they change, so that a
    // question's options would be painted a frame after the rest of it; and
    // it repaints the whole list for each change, most of it empty. Here the
    // rows added are laid out together once the change is made, before the
    // window paints (the event asking for it comes ahead of the window's
    // request to paint), and only the rows that went or came are painted
    // again.
    void rowsInserted(const QModelIndex &parent, int start, int end) override
    {
        {
            const UpdatesHeld held({this, viewport()});
            QListWidget::rowsInserted(parent, start, end);
        }
        LayOutLater(start);
    }

    bool event(QEvent *event) override
    {
        if (event->type() == LayOutEvent()) {
            LayOutAddedRows();
            return true;
        }
        return QListWidget::event(event);
    }

    void reset() override
    {
        {
            const UpdatesHeld held({this, viewport()});
            QListWidget::reset();
        }
        viewport()->update(std::exchange(rowsDrawn_, QRegion()));
        LayOutLater(0);
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QListWidget::resizeEvent(event);
        rowsDrawn_ = viewport()->rect(); // laid out anew: anything may be drawn anywhere
    }

    void scrollContentsBy(int dx, int dy) override
    {
        QListWidget::scrollContentsBy(dx, dy);
        rowsDrawn_ = viewport()->rect(); // the rows drawn have moved
    }

    bool viewportEvent(QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
            const bool handled = QAbstractScrollArea::viewportEvent(event);
            UpdateFocusDependentRows();
            return handled;
        }
        return QListWidget::viewportEvent(event);
    }

private:
    static QEvent::Type LayOutEvent()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    // Asks for the rows from `first` on to be laid out and painted before the
    // window paints, with any asked for already.
    void LayOutLater(int first)
    {
        if (firstToLayOut_ < 0) {
            QCoreApplication::postEvent(this, new QEvent(LayOutEvent()), Qt::HighEventPriority);
            firstToLayOut_ = first;
        } else {
            firstToLayOut_ = std::min(firstToLayOut_, first);
        }
    }

    // Lays out the rows added since the last time (unless the item view has
    // done it already, on its own timer or because it was asked where a row
    // is) and paints them.
    void LayOutAddedRows()
    {
        if (firstToLayOut_ < 0)
            return;
        {
            const UpdatesHeld held({this, viewport()});
            executeDelayedItemsLayout();
        }
        const QRegion added = RowsArea(std::exchange(firstToLayOut_, -1), model()->rowCount() - 1);
        rowsDrawn_ += added;
        viewport()->update(added);
    }

    // Where rows `first` to `last` are drawn.
    QRegion RowsArea(int first, int last) const
    {
        QRegion area;
        for (int row = std::max(0, first); row <= last; ++row)
            area += visualRect(model()->index(row, 0));
        return area & viewport()->rect();
    }

    QRegion rowsDrawn_;      // where rows have been drawn since the list was last emptied
    int firstToLayOut_ = -1; // the first row added and not yet laid out here, if any

    void UpdateFocusDependentRows()
    {
        QWidget *area = viewport();
        if (!area->palette().isEqual(QPalette::Active, QPalette::Inactive)) {
            area->update();
            return;
        }
        if (currentIndex().isValid())
            area->update(visualRect(currentIndex()));
        for (const QModelIndex &index : selectionModel()->selectedIndexes())
            area->update(visualRect(index));
    }
};

// A panel with a raised outer and a lowered inner bevel.
class BevelPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        qDrawShadeRect(&painter, rect(), palette(), false, 1);
        qDrawShadeRect(&painter, rect().adjusted(1, 1, -1, -1), palette(), true, 1);
    }
};

QString TextOf(const Row &row)
{
    if (!row.textResource)
        return QString::fromUtf8(row.text);
    QFile file(QString::fromLatin1(row.textResource));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1); // a final line feed ends the last line; it starts no empty one
    return text;
}

Qt::Alignment AlignmentOf(Align align)
{
    switch (align) {
    case Align::Centre:
        return Qt::AlignHCenter | Qt::AlignTop;
    case Align::CentreBoth:
        return Qt::AlignCenter;
    case Align::LeftMiddle:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

void SetFrame(QFrame *frame, Frame kind)
{
    switch (kind) {
    case Frame::Line:
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(1);
        break;
    case Frame::Sunken:
        frame->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        frame->setLineWidth(2);
        break;
    case Frame::None:
    case Frame::Bevel:
    case Frame::Flat:
        break;
    }
}

// A label, a panel that shows only a caption, a static text or the user's
// typed text: which of those, its row's frame and `typedText` tell.
QLabel *CreateLabel(const Row &row, QWidget *parent)
{
    QLabel *label = row.frame == Frame::Flat ? new FlatBevelLabel(parent)
                    : row.typedText          ? new PlainLineLabel(parent)
                                             : new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(TextOf(row));
    label->setAlignment(AlignmentOf(row.align));
    label->setWordWrap(row.wordWrap);
    SetFrame(label, row.frame);
    return label;
}

QWidget *CreateWidget(const Row &row, QWidget *parent)
{
    switch (row.kind) {
    case Kind::Image: {
        auto *image = new BackgroundImage(parent);
        // Decoding starts now, on its own thread, while the other controls
        // are built.
        if (row.picture)
            image->setImageResource(QString::fromLatin1(row.picture),
                                    row.picture2x ? QString::fromLatin1(row.picture2x) : QString());
        return image;
    }
    case Kind::SpeedButton: {
        auto *button = new FlatSpeedButton(parent);
        button->setText(TextOf(row));
        return button;
    }
    case Kind::Label:
        return CreateLabel(row, parent);
    case Kind::ListBox: {
        auto *list = new OptionList(parent);
        if (row.flat)
            list->setFrameShape(QFrame::NoFrame);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSortingEnabled(false);
        list->setUniformItemSizes(true);
        return list;
    }
    case Kind::Edit: {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(!row.flat);
        edit->setText(TextOf(row));
        return edit;
    }
    case Kind::Button: {
        auto *button = new QPushButton(TextOf(row), parent);
        // A default button is drawn with its frame and pressed by Enter. The
        // main window's buttons are not: the window itself gives Enter to the
        // one button on screen, wherever the focus is.
        button->setAutoDefault(row.defaultButton);
        button->setDefault(row.defaultButton);
        return button;
    }
    case Kind::Memo: {
        QPlainTextEdit *memo = row.sealed ? new SealedMemo(parent) : new QPlainTextEdit(parent);
        memo->setLineWrapMode(row.wordWrap ? QPlainTextEdit::WidgetWidth
                                           : QPlainTextEdit::NoWrap);
        if (row.flat)
            memo->setFrameShape(QFrame::NoFrame);
        if (!row.scrollBars) {
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        memo->setTabChangesFocus(true);
        memo->document()->setPlainText(TextOf(row));
        if (row.readOnly) {
            memo->setReadOnly(true);
            memo->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                          Qt::TextSelectableByKeyboard);
            memo->viewport()->setCursor(Qt::ArrowCursor);
        }
        return memo;
    }
    case Kind::ProgressBar:
        return new SmoothProgressBar(parent);
    case Kind::Panel: {
        if (row.frame == Frame::Bevel)
            return new BevelPanel(parent);
        auto *panel = new GroupPanel(parent);
        SetFrame(panel, row.frame);
        return panel;
    }
    }
    throw std::logic_error("a form row of an unknown kind");
}

bool TakesFocus(Kind kind)
{
    return kind == Kind::ListBox || kind == Kind::Edit || kind == Kind::Button ||
           kind == Kind::Memo;
}

void ApplyColours(const Row &row, QWidget *widget)
{
    if (row.textColour == kStyleColour && row.colour == kStyleColour)
        return;
    QPalette palette = widget->palette();
    if (row.textColour != kStyleColour) {
        const QColor text = ColourOf(row.textColour);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::ButtonText, text);
        palette.setColor(QPalette::Text, text);
    }
    if (row.colour == kButtonFace) {
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    } else if (row.colour != kStyleColour) {
        const QColor colour = ColourOf(row.colour);
        palette.setColor(QPalette::Window, colour);
        palette.setColor(QPalette::Base, colour);
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

QFont FontOf(const Font &font, double zoom)
{
    return UiFont(QString::fromLatin1(font.face), std::max(1, zoom::Zoomed(font.height, zoom)),
                  font.bold);
}

// Gives a control its font and its other design lengths at `zoom`. A text the
// window fits itself gets its design font only when it is created
// (`created`); later the window sizes it.
void ApplyZoom(const Row &row, QWidget *widget, double zoom, bool created)
{
    if (row.font.face && (created || !row.fittedText))
        widget->setFont(FontOf(row.font, zoom));
    if (row.kind == Kind::SpeedButton)
        static_cast<FlatSpeedButton *>(widget)->setMargin(zoom::Zoomed(row.margin, zoom));
}

} // namespace

void SetUpWindow(const Form &form, QWidget *window)
{
    window->setObjectName(QString::fromLatin1(form.name));
    window->setWindowTitle(QString::fromUtf8(form.title));
    window->setFont(FontOf(form.font, 1.0));
    if (form.accessibleDescription)
        window->setAccessibleDescription(QString::fromUtf8(form.accessibleDescription));
    for (const Row &row : form)
        if (row.heading)
            window->setAccessibleName(QString::fromUtf8(row.text)
                                          .remove(QLatin1Char('['))
                                          .remove(QLatin1Char(']')));
}

QColor ColourOf(unsigned bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

Built::Built(const Form &form, QWidget *window) : form_(form), window_(window)
{
    SetUpWindow(form, window);

    const std::size_t count = form.rowCount;
    widgets_.reserve(count);
    parents_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Row &row = form.rows[i];
        int parent = -1;
        if (row.parent) {
            for (std::size_t p = 0; p < i; ++p)
                if (std::strcmp(form.rows[p].name, row.parent) == 0)
                    parent = int(p);
            if (parent < 0)
                throw std::logic_error("a form row's panel comes after it or is missing");
        }
        QWidget *widget = CreateWidget(row, parent < 0 ? window : widgets_[std::size_t(parent)]);
        widget->setObjectName(QString::fromLatin1(row.name));
        ApplyZoom(row, widget, 1.0, true);
        ApplyColours(row, widget);
        if (TakesFocus(row.kind))
            widget->setFocusPolicy(row.tabOrder >= 0 ? Qt::StrongFocus : Qt::NoFocus);
        if (row.accessibleName)
            widget->setAccessibleName(QString::fromUtf8(row.accessibleName));
        if (row.accessibleDescription)
            widget->setAccessibleDescription(QString::fromUtf8(row.accessibleDescription));
        if (row.heading) {
            if (row.kind != Kind::Label)
                throw std::logic_error("a form's heading that is not a label");
            MakeHeading(static_cast<QLabel *>(widget));
        }
        // Placed where the design puts it until the window lays the form out,
        // so a control shown before that keeps its size instead of being
        // sized to its text; and a control shows with its window unless it is
        // hidden (showing it now would do the same).
        if (!row.rect.fillsParent())
            widget->setGeometry(row.rect.toQRect());
        if (!row.visible)
            widget->hide();
        widgets_.push_back(widget);
        parents_.push_back(parent);
    }

    // Tab visits the window's controls by their tab order, and a panel's own
    // controls, by theirs, where the panel stands in the window's order.
    auto addStops = [this](auto &self, int parent) -> void {
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < widgets_.size(); ++i)
            if (parents_[i] == parent && row(i).tabOrder >= 0)
                members.push_back(i);
        std::stable_sort(members.begin(), members.end(), [this](std::size_t a, std::size_t b) {
            return row(a).tabOrder < row(b).tabOrder;
        });
        for (std::size_t i : members) {
            if (TakesFocus(row(i).kind))
                tabStops_.push_back(widgets_[i]);
            self(self, int(i));
        }
    };
    addStops(addStops, -1);
    for (std::size_t i = 1; i < tabStops_.size(); ++i)
        QWidget::setTabOrder(tabStops_[i - 1], tabStops_[i]);
}

std::size_t Built::indexOf(int id) const
{
    std::size_t i = 0;
    while (i < widgets_.size() && row(i).id != id)
        ++i;
    return i;
}

QWidget *Built::byId(int id) const
{
    const std::size_t i = indexOf(id);
    return i < widgets_.size() ? widgets_[i] : nullptr;
}

const Row *Built::rowById(int id) const
{
    const std::size_t i = indexOf(id);
    return i < widgets_.size() ? &row(i) : nullptr;
}

void Built::NotOfType(int id, const char *type) const
{
    const Row *r = rowById(id);
    const std::string name = r ? "the form row " + std::string(r->name) + " builds no "
                               : "the form has no row " + std::to_string(id) + " for a ";
    throw std::logic_error(std::string(form_.name) + ": " + name + type);
}

void Built::LayOut(const QSize &extent, double zoom, bool compact)
{
    client_ = extent;
    compact_ = compact;
    if (zoom != zoom_) {
        zoom_ = zoom;
        window_->setFont(FontOf(form_.font, zoom_));
        for (std::size_t i = 0; i < widgets_.size(); ++i)
            ApplyZoom(row(i), widgets_[i], zoom_, false);
    }
    for (std::size_t i = 0; i < widgets_.size(); ++i)
        Place(i);
}

QRect Built::LaidOutRect(std::size_t index) const
{
    const Row &r = row(index);
    const int parent = parents_[index];
    const QSize extent = parent < 0 ? client_ : LaidOutRect(std::size_t(parent)).size();
    if (r.rect.fillsParent())
        return QRect(QPoint(), extent);
    if (parent < 0 && compact_ && !r.compact.fillsParent())
        return AnchoredRect(r.compact.toQRect(), r.anchors, kCompactClient, extent);
    const QSize designExtent = parent < 0 ? form_.client : row(std::size_t(parent)).rect.toQRect().size();
    return AnchoredRect(r.rect.toQRect(), r.anchors, designExtent, extent);
}

void Built::Place(std::size_t index)
{
    const Row &r = row(index);
    QWidget *widget = widgets_[index];
    if (r.rect.fillsParent()) {
        widget->setGeometry(widget->parentWidget()->rect());
        return;
    }
    QRect rect = zoom::Zoomed(LaidOutRect(index), zoom_);
    if (r.autoSize) {
        // A label sized to its text; unanchored across, it stays centred where it was.
        const QSize hint = widget->sizeHint();
        const int width = hint.width();
        if (!(r.anchors & (AkLeft | AkRight)))
            rect.moveLeft(rect.left() + (rect.width() - width) / 2);
        rect.setWidth(width);
        rect.setHeight(std::max(rect.height(), hint.height()));
    }
    widget->setGeometry(rect);
}

} // namespace form
