#include "forms/TextFit.h"

#include "forms/Zoom.h"

#include <QFontMetrics>
#include <QList>
#include <QRect>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

bool TextFits(const QString &text, const QSize &room, const QFont &font)
{
    const QFontMetrics fm(font);
    const QRect needed = fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, text);
    return needed.height() <= room.height() && needed.width() <= room.width();
}

namespace {

// Whether `text` fits at a pixel size, each size laid out once however often
// the fitting asks.
class FitsAt {
public:
    FitsAt(const QString &text, const QSize &room, const FontOfSize &fontOfSize)
        : text_(text), room_(room), fontOfSize_(fontOfSize)
    {
    }
    bool operator()(int pixels)
    {
        const auto known = known_.find(pixels);
        if (known != known_.end())
            return known->second;
        const bool fits = TextFits(text_, room_, fontOfSize_(pixels));
        known_.emplace(pixels, fits);
        return fits;
    }

private:
    const QString &text_;
    QSize room_;
    const FontOfSize &fontOfSize_;
    std::map<int, bool> known_;
};

int FittedSize(const QString &text, const QSize &room, const FontOfSize &fontOfSize,
               const TextFitLimits &limits, FitsAt &fits)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto wrappedLines = [&](const QFont &font) {
        const QFontMetrics fm(font);
        return std::count_if(lines.begin(), lines.end(), [&](const QString &line) {
            return fm.horizontalAdvance(line) > room.width();
        });
    };

    // The largest size down to smallestUnwrapped that wraps the fewest lines.
    int size = limits.largest;
    auto fewest = wrappedLines(fontOfSize(size));
    for (int s = limits.largest - 1; s >= limits.smallestUnwrapped && fewest > 0; --s) {
        const auto wrapped = wrappedLines(fontOfSize(s));
        if (wrapped < fewest) {
            fewest = wrapped;
            size = s;
        }
    }
    while (size > limits.smallest && !fits(size))
        --size;
    return size;
}

struct SharedSize {
    int size;
    bool fits; // whether every text fits at that size
};

SharedSize SharedSizeOf(const QStringList &texts, const QSize &room, const FontOfSize &fontOfSize,
                        const TextFitLimits &limits, LineBreaks lineBreaks)
{
    std::vector<FitsAt> fits;
    fits.reserve(std::size_t(texts.size()));
    for (const QString &text : texts)
        fits.emplace_back(text, room, fontOfSize);
    int size = limits.largest;
    if (lineBreaks == LineBreaks::Kept)
        for (qsizetype i = 0; i < texts.size(); ++i)
            size = std::min(size, FittedSize(texts[i], room, fontOfSize, limits, fits[std::size_t(i)]));
    const auto allFit = [&](int pixels) {
        return std::all_of(fits.begin(), fits.end(), [&](FitsAt &f) { return f(pixels); });
    };
    while (size > limits.smallest && !allFit(size))
        --size;
    return {size, allFit(size)};
}

} // namespace

int FittedTextSize(const QString &text, const QSize &room, const FontOfSize &fontOfSize,
                   const TextFitLimits &limits)
{
    FitsAt fits(text, room, fontOfSize);
    return FittedSize(text, room, fontOfSize, limits, fits);
}

int SharedTextSize(const QStringList &texts, const QSize &room, const FontOfSize &fontOfSize,
                   const TextFitLimits &limits, LineBreaks lineBreaks)
{
    return SharedSizeOf(texts, room, fontOfSize, limits, lineBreaks).size;
}

QString LongestFittingStart(const QString &text, const std::function<bool(const QString &start)> &fits)
{
    QList<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        boundaries.append(at);
    qsizetype low = 0; // index into boundaries of the longest start known to fit, plus one
    qsizetype high = boundaries.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (fits(text.left(boundaries[middle - 1])))
            low = middle;
        else
            high = middle - 1;
    }
    return low == 0 ? QString() : text.left(boundaries[low - 1]);
}

namespace {

TextFitLimits QuestionTextLimits(const QuestionTextScale &scale, bool keepDesignSize)
{
    // The design size where the text fits; on a small screen it steps down,
    // first so that as few written lines as possible have to wrap, then so
    // that all of it shows. The limits follow the layout's zoom.
    TextFitLimits limits{zoom::Zoomed(scale.designSize, scale.zoom), zoom::Zoomed(15, scale.zoom),
                         std::max(5, zoom::Zoomed(9, scale.zoom))};
    // Larger desktop text (more device pixels to a pixel): though the window
    // may be zoomed down, the text stays at least as large on the screen as
    // the design size, which is the largest it has at 96 dpi.
    if (keepDesignSize && scale.devicePixelRatio > 1.0) {
        const int least = std::min(limits.largest, int(std::ceil(scale.designSize / scale.devicePixelRatio)));
        limits.smallestUnwrapped = std::max(limits.smallestUnwrapped, least);
        limits.smallest = std::max(limits.smallest, least);
    }
    return limits;
}

// One size for `texts`: at least as large as the design size on the screen
// where they all fit there; where one of them would be cut, smaller.
int QuestionBoxSize(const QStringList &texts, const QSize &room, const FontOfSize &fontOfSize,
                    const QuestionTextScale &scale, LineBreaks lineBreaks)
{
    const TextFitLimits onScreen = QuestionTextLimits(scale, true);
    const auto [size, fits] = SharedSizeOf(texts, room, fontOfSize, onScreen, lineBreaks);
    const TextFitLimits anySize = QuestionTextLimits(scale, false);
    if (fits || (anySize.smallest == onScreen.smallest && anySize.smallestUnwrapped == onScreen.smallestUnwrapped))
        return size;
    return SharedTextSize(texts, room, fontOfSize, anySize, lineBreaks);
}

} // namespace

QuestionTextSizes QuestionKindSizes(const QuestionTexts &texts, const QSize &room,
                                    const FontOfSize &fontOfSize, const QuestionTextScale &scale)
{
    return {QuestionBoxSize(texts.questions, room, fontOfSize, scale, LineBreaks::Free),
            QuestionBoxSize(texts.passages, room, fontOfSize, scale, LineBreaks::Kept)};
}

std::optional<int> QuestionTextSize(const QString &text, const QuestionTexts &texts,
                                    const std::function<QuestionTextSizes()> &kindSizes,
                                    const QSize &room, const FontOfSize &fontOfSize,
                                    const QuestionTextScale &scale)
{
    if (texts.questions.contains(text))
        return kindSizes().questions;
    if (texts.passages.contains(text))
        return kindSizes().passages;
    const auto isStartOf = [&](const QString &whole) {
        return whole.size() > text.size() && whole.startsWith(text);
    };
    if (std::any_of(texts.questions.cbegin(), texts.questions.cend(), isStartOf) ||
        std::any_of(texts.passages.cbegin(), texts.passages.cend(), isStartOf))
        return std::nullopt;
    // Fitted on its own, its lines broken as written where that fits.
    return QuestionBoxSize({text}, room, fontOfSize, scale, LineBreaks::Kept);
}
