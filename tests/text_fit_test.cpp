// Fitting text into the room of a control: the size of a wrapped text, one
// size for a kind of text, the question box's sizes, the start of a one-line
// text that fits, and the part of a label its text covers.
#include "bank/BankReader.h"
#include "forms/TextFit.h"
#include "platform/Fonts.h"
#include "forms/Widgets.h"
#include "windows/QuestionTexts.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <algorithm>

namespace {

QString ResourceText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The question box's face at a pixel size.
QFont QuestionFont(int pixels)
{
    return UiFont(QStringLiteral("Courier New"), pixels, true);
}

const QuestionTexts &BankTexts()
{
    static const QuestionTexts texts = [] {
        const std::string bank = ResourceText(QStringLiteral(":/bank.txt")).toStdString();
        return QuestionTextsOf(bank::SplitLines(bank));
    }();
    return texts;
}

// The bounding rectangle of what `label` draws of its text.
QRect DrawnArea(QLabel &label)
{
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect drawn;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 0)
                drawn |= QRect(x, y, 1, 1);
    }
    return drawn;
}

} // namespace

class TextFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(BankTexts().questions.size() + BankTexts().passages.size(), 31);
        QCOMPARE(BankTexts().passages.size(), 2);
    }

    // A text fits a room of exactly its own size, and not one a pixel smaller
    // either way.
    void textFitsAtTheBoundary_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("change");
        QTest::addColumn<bool>("fits");
        const QString line = QStringLiteral("1. Какое слово пропущено?");
        const QString lines = QStringLiteral("Прочтите текст.\nI live in a small town.\nIt is old.");
        for (const auto &[name, text] : {std::pair{"one line", line}, std::pair{"three lines", lines}}) {
            QTest::addRow("%s, its own size", name) << text << QSize(0, 0) << true;
            QTest::addRow("%s, a pixel lower", name) << text << QSize(0, -1) << false;
            QTest::addRow("%s, a pixel narrower", name) << text << QSize(-1, 0) << false;
            QTest::addRow("%s, a pixel larger", name) << text << QSize(1, 1) << true;
        }
        QTest::newRow("one word, a pixel narrower") << QStringLiteral("Прочтите") << QSize(-1, 0) << false;
    }

    void textFitsAtTheBoundary()
    {
        QFETCH(QString, text);
        QFETCH(QSize, change);
        QFETCH(bool, fits);
        const QFont font = QuestionFont(19);
        const QSize own = QFontMetrics(font).boundingRect(QRect(0, 0, 4000, 4000), 0, text).size();
        QVERIFY(own.width() > 0 && own.height() > 0);
        QCOMPARE(TextFits(text, own + change, font), fits);
    }

    // The fitting of one text on its own.
    void fittedTextSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("room");
        QTest::addColumn<int>("expected");
        const QString rules = ResourceText(QStringLiteral(":/rules.txt"));
        QTest::newRow("short, large room") << QStringLiteral("1. Да") << QSize(704, 296) << 19;
        QTest::newRow("empty") << QString() << QSize(704, 296) << 19;
        QTest::newRow("rules, 1024x768 room") << rules << QSize(769, 377) << 19;
        // Wrapped lines of the rules at 19 pixels unwrap at 15.
        QTest::newRow("rules, design room") << rules << QSize(704, 296) << 15;
        QTest::newRow("rules, 800x600 room") << rules << QSize(545, 209) << 10;
        QTest::newRow("no room at all") << rules << QSize(40, 10) << 9;
    }

    void fittedTextSize()
    {
        QFETCH(QString, text);
        QFETCH(QSize, room);
        QFETCH(int, expected);
        QCOMPARE(FittedTextSize(text, room, QuestionFont, {19, 15, 9}), expected);
    }

    // One size for the questions, one for the texts to read, from the bank.
    void sharedTextSize_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("room");
        QTest::addColumn<int>("lineBreaks");
        QTest::addColumn<int>("expected");
        const int free = int(LineBreaks::Free), kept = int(LineBreaks::Kept);
        const QSize xga(769, 264), svga(545, 209);
        // Every question fits at the design size; long lines wrap.
        QTest::newRow("questions, 1024x768") << QStringLiteral("questions") << xga << free << 19;
        QTest::newRow("questions, 800x600") << QStringLiteral("questions") << svga << free << 19;
        // The texts to read keep their written lines: smaller, unwrapped.
        QTest::newRow("texts to read, 1024x768") << QStringLiteral("passages") << xga << kept << 15;
        QTest::newRow("texts to read wrapped, 1024x768") << QStringLiteral("passages") << xga << free << 19;
        // Too narrow for whole lines at any size: the size at which the longer fits.
        QTest::newRow("texts to read, 800x600") << QStringLiteral("passages") << svga << kept << 16;
        QTest::newRow("nothing") << QStringLiteral("none") << xga << kept << 19;
        QTest::newRow("no room at all") << QStringLiteral("questions") << QSize(40, 10) << free << 9;
    }

    void sharedTextSize()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, room);
        QFETCH(int, lineBreaks);
        QFETCH(int, expected);
        const QuestionTexts &texts = BankTexts();
        const QStringList chosen = kind == QLatin1String("questions")  ? texts.questions
                                   : kind == QLatin1String("passages") ? texts.passages
                                                                       : QStringList();
        const TextFitLimits limits{19, 15, 9};
        const int size = SharedTextSize(chosen, room, QuestionFont, limits, LineBreaks(lineBreaks));
        QCOMPARE(size, expected);
        // Each text fits at that size, and (where there was room) not one size up.
        for (const QString &text : chosen)
            QVERIFY(size == limits.smallest || TextFits(text, room, QuestionFont(size)));
        if (LineBreaks(lineBreaks) == LineBreaks::Free && size < limits.largest)
            QVERIFY(!std::all_of(chosen.begin(), chosen.end(), [&](const QString &text) {
                return TextFits(text, room, QuestionFont(size + 1));
            }));
    }

    // The size the question box gives what it shows. -1: none, the font is
    // left as it is.
    void questionTextSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("room");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("expected");
        const QuestionTexts &texts = BankTexts();
        const QString question = texts.questions.at(1); // its question and a sentence
        const QString passage = texts.passages.first();
        const QString rules = ResourceText(QStringLiteral(":/rules.txt"));
        const QSize xga(769, 264), svga(545, 209), design(704, 296), none(40, 10);
        QTest::newRow("question, 1024x768") << question << xga << 1.0 << 1.0 << 19;
        QTest::newRow("question, 800x600") << question << svga << 1.0 << 1.0 << 19;
        // A short question takes the size all of them share.
        QTest::newRow("another question, no room") << texts.questions.last() << none << 1.0 << 1.0 << 9;
        QTest::newRow("text to read, 1024x768") << passage << xga << 1.0 << 1.0 << 15;
        QTest::newRow("text to read, 800x600") << passage << svga << 1.0 << 1.0 << 16;
        // Put in line by line: fitted once whole.
        QTest::newRow("start of a question") << question.left(question.indexOf(QLatin1Char('\n'), 1))
                                             << xga << 1.0 << 1.0 << -1;
        QTest::newRow("start of a text to read") << passage.left(passage.size() / 2) << xga << 1.0
                                                 << 1.0 << -1;
        QTest::newRow("empty") << QString() << xga << 1.0 << 1.0 << -1;
        // Any other text on its own: the rules.
        QTest::newRow("rules, 1024x768") << rules << QSize(769, 377) << 1.0 << 1.0 << 19;
        QTest::newRow("rules, design room") << rules << design << 1.0 << 1.0 << 15;
        QTest::newRow("rules, 800x600") << rules << svga << 1.0 << 1.0 << 10;
        QTest::newRow("rules, no room") << rules << none << 1.0 << 1.0 << 9;
        // Zoomed down, the sizes with the layout.
        QTest::newRow("question, zoom 0.75") << question << QSize(577, 198) << 0.75 << 1.0 << 14;
        QTest::newRow("rules, zoom 0.75") << rules << QSize(528, 222) << 0.75 << 1.0 << 11;
        QTest::newRow("rules, zoom 0.5, no room") << rules << none << 0.5 << 1.0 << 5;
        // Two device pixels to a pixel: never smaller on the screen than the
        // design size while the text fits there, else smaller still.
        QTest::newRow("rules, zoom 0.5") << rules << QSize(400, 260) << 0.5 << 1.0 << 9;
        QTest::newRow("rules, zoom 0.5, larger desktop text") << rules << QSize(400, 260) << 0.5 << 2.0 << 10;
        QTest::newRow("rules, zoom 0.5, larger desktop text, lower room")
            << rules << QSize(400, 148) << 0.5 << 2.0 << 7;
        QTest::newRow("rules, zoom 0.5, larger desktop text, no room") << rules << none << 0.5 << 2.0 << 5;
    }

    void questionTextSize()
    {
        QFETCH(QString, text);
        QFETCH(QSize, room);
        QFETCH(double, zoom);
        QFETCH(double, ratio);
        QFETCH(int, expected);
        const QuestionTexts &texts = BankTexts();
        const QuestionTextScale scale{19, zoom, ratio};
        int asked = 0;
        const std::optional<int> size = QuestionTextSize(
            text, texts,
            [&] {
                ++asked;
                return QuestionKindSizes(texts, room, QuestionFont, scale);
            },
            room, QuestionFont, scale);
        QCOMPARE(size.value_or(-1), expected);
        // The kinds' sizes are worked out for a question or a text to read only.
        const bool ofAKind = texts.questions.contains(text) || texts.passages.contains(text);
        QCOMPARE(asked, ofAKind ? 1 : 0);
    }

    // Only what a label's text covers is painted again when it changes:
    // nothing it draws may lie outside that.
    void textAreaHoldsTheDrawnText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("alignment");
        const int topLeft = int(Qt::AlignLeft | Qt::AlignTop);
        const QString rules = ResourceText(QStringLiteral(":/rules.txt"));
        QTest::newRow("the rules") << rules << 15 << topLeft;
        QTest::newRow("the rules, too large for the room") << rules << 40 << topLeft;
        for (int i : {0, 7, 30}) {
            const QString text = i < int(BankTexts().questions.size())
                                     ? BankTexts().questions[i]
                                     : BankTexts().passages.back();
            QTest::addRow("bank text %d", i) << text << 19 << topLeft;
        }
        QTest::newRow("one word longer than the room")
            << QStringLiteral("Достопримечательностьдостопримечательность") << 19 << topLeft;
        QTest::newRow("italic-like overhang, centred")
            << QStringLiteral("ƒjy Щ ʃ") << 30 << int(Qt::AlignCenter);
        QTest::newRow("empty") << QString() << 19 << topLeft;
    }

    void textAreaHoldsTheDrawnText()
    {
        QFETCH(QString, text);
        QFETCH(int, pixels);
        QFETCH(int, alignment);
        QLabel label;
        label.setTextFormat(Qt::PlainText);
        label.setWordWrap(true);
        label.setAlignment(Qt::Alignment(alignment));
        label.setFont(QuestionFont(pixels));
        label.resize(704, 296);
        label.setText(text);
        const QRect area = TextArea(&label);
        const QRect drawn = DrawnArea(label);
        QVERIFY2(area.contains(drawn) || drawn.isEmpty(),
                 qPrintable(QStringLiteral("drawn %1,%2 %3x%4 outside %5,%6 %7x%8")
                                .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())
                                .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
        if (text.isEmpty())
            QVERIFY(area.isEmpty());
        // A text of a few lines leaves most of the label out.
        if (text.size() < 200 && !text.isEmpty() && alignment == int(Qt::AlignLeft | Qt::AlignTop))
            QVERIFY(area.height() < label.height() / 2);
    }

    // Where a one-line text is cut.
    void longestFittingStart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("longest"); // the most UTF-16 units a fitting start may have
        QTest::addColumn<QString>("expected");
        QTest::newRow("at a letter") << QStringLiteral("Иванова Мария") << 7 << QStringLiteral("Иванова");
        QTest::newRow("never the whole") << QStringLiteral("Пётр") << 10 << QStringLiteral("Пёт");
        QTest::newRow("not inside an accented letter")
            << QStringLiteral("Пе\u0308тр") << 2 << QStringLiteral("П");
        QTest::newRow("not inside a surrogate pair")
            << QStringLiteral("a\U0001F600b") << 2 << QStringLiteral("a");
        QTest::newRow("nothing fits") << QStringLiteral("abc") << 0 << QString();
        QTest::newRow("empty") << QString() << 5 << QString();
    }

    void longestFittingStart()
    {
        QFETCH(QString, text);
        QFETCH(int, longest);
        QFETCH(QString, expected);
        QCOMPARE(LongestFittingStart(text, [&](const QString &start) { return start.size() <= longest; }),
                 expected);
    }
};

QTEST_MAIN(TextFitTest)
#include "text_fit_test.moc"
