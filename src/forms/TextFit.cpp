#include "forms/TextFit.h"

#include "bank/BankReader.h"

#include <QFontMetrics>
#include <QRect>
#include <QStringList>

#include <algorithm>

bool TextFits(const QString &text, const QSize &room, const QFont &font)
{
    const QFontMetrics fm(font);
    const QRect needed = fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, text);
    return needed.height() <= room.height() && needed.width() <= room.width();
}

int FittedTextSize(const QString &text, const QSize &room,
                   const std::function<QFont(int)> &fontOfSize, const TextFitLimits &limits)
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
    while (size > limits.smallest && !TextFits(text, room, fontOfSize(size)))
        --size;
    return size;
}

int SharedTextSize(const QStringList &texts, const QSize &room,
                   const std::function<QFont(int)> &fontOfSize, const TextFitLimits &limits,
                   LineBreaks lineBreaks)
{
    int size = limits.largest;
    if (lineBreaks == LineBreaks::Kept)
        for (const QString &text : texts)
            size = std::min(size, FittedTextSize(text, room, fontOfSize, limits));
    const auto allFit = [&](int pixels) {
        const QFont font = fontOfSize(pixels);
        return std::all_of(texts.begin(), texts.end(),
                           [&](const QString &text) { return TextFits(text, room, font); });
    };
    while (size > limits.smallest && !allFit(size))
        --size;
    return size;
}

QuestionTexts QuestionTextsOf(const std::vector<std::string> &bankLines)
{
    constexpr std::size_t kPassageLines = 6;
    QuestionTexts texts;
    int cursor = 0;
    while (cursor < int(bankLines.size())) {
        const bank::Block block = bank::ReadNextBlock(bankLines, cursor);
        const std::string stem = block.StemText();
        (block.stemLines.size() >= kPassageLines ? texts.passages : texts.questions)
            .append(QString::fromUtf8(stem.data(), qsizetype(stem.size())));
    }
    return texts;
}
