// The layout with larger desktop text (QT_FONT_DPI, QT_SCALE_FACTOR): every
// text at least as large on the screen as at 96 dpi and larger, nothing cut,
// the option list five rows high or more, and every option within reach.
//
// The suite makes its own offscreen screens (main() below): for each screen
// size one that gives the window the layout of 96 dpi on that screen, and one
// for each setting; each window is put on its screen, so the settings and the
// sizes meet in one table. Run with QT_SCALE_FACTOR=2 it tries that setting.
#include "forms/Forms.h"
#include "platform/Look.h"
#include "windows/MessageBoxes.h"
#include "forms/TextFit.h"
#include "UiTestSupport.h"
#include "forms/Zoom.h"

#include <QAbstractButton>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr QSize kScreenSizes[] = {{1024, 768}, {1600, 900}, {1920, 1080}};
constexpr int kDpis[] = {120, 144, 192};

// The global scale factor this run was started with (QT_SCALE_FACTOR), 1 without.
int GlobalScale()
{
    const int scale = qEnvironmentVariableIntValue("QT_SCALE_FACTOR");
    return scale > 1 ? scale : 1;
}

// Screen names: "ref WxH" has WxH pixels at one device pixel to a pixel (the
// layout of 96 dpi on a WxH screen); "WxH at N dpi" and "WxH at scale factor
// N" are the settings tried.
QString ReferenceName(const QSize &size)
{
    return QStringLiteral("ref %1x%2").arg(size.width()).arg(size.height());
}

// The settings tried on a screen of `size` pixels, by the names of their screens.
QStringList SettingNames(const QSize &size)
{
    const QString wxh = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    const int scale = GlobalScale();
    if (scale > 1)
        return {QStringLiteral("%1 at scale factor %2").arg(wxh).arg(scale)};
    QStringList names;
    for (int dpi : kDpis)
        names << QStringLiteral("%1 at %2 dpi").arg(wxh).arg(dpi);
    return names;
}

QByteArray ScreensConfig()
{
    const int scale = GlobalScale();
    QJsonArray screens;
    int x = 0;
    auto add = [&](const QString &name, const QSize &size, int dpi) {
        screens.append(QJsonObject{{QStringLiteral("name"), name},
                                   {QStringLiteral("x"), x},
                                   {QStringLiteral("y"), 0},
                                   {QStringLiteral("width"), size.width()},
                                   {QStringLiteral("height"), size.height()},
                                   {QStringLiteral("logicalDpi"), dpi},
                                   {QStringLiteral("logicalBaseDpi"), 96}});
        x += size.width();
    };
    for (const QSize &size : kScreenSizes) {
        // With a global scale factor, a screen of `scale` times the size has
        // the size in pixels, as the reference needs.
        add(ReferenceName(size), size * scale, 96);
        const QStringList settings = SettingNames(size);
        for (qsizetype i = 0; i < settings.size(); ++i)
            add(settings[i], size, scale > 1 ? 96 : kDpis[i]);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("screens"), screens}}).toJson();
}

QScreen *ScreenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// The program's two windows on one screen, covering it as at start-up.
struct ProgramOn {
    std::unique_ptr<TFrmMain> FrmMain = std::make_unique<TFrmMain>();
    std::unique_ptr<TForm1> Form1 = std::make_unique<TForm1>(FrmMain.get());

    explicit ProgramOn(QScreen *screen)
    {
        FrmMain->SetAboutBox(Form1.get());
        FrmMain->setWindowState(Qt::WindowNoState);
        FrmMain->setScreen(screen);
        FrmMain->show();
        if (!QTest::qWaitForWindowExposed(FrmMain.get()))
            qWarning("the main window was not exposed");
        FrmMain->setGeometry(screen->geometry());
        if (!QTest::qWaitFor([&] { return FrmMain->geometry() == screen->geometry(); }))
            qWarning("the main window does not cover its screen");
        FrmMain->activateWindow();
        if (!QTest::qWaitForWindowActive(FrmMain.get()))
            qWarning("the main window did not become active");
    }
};

// The steps at which the screen is measured: the login screen, each question,
// the result.
void Walk(ProgramOn &p, const std::function<void(const QString &where)> &measure)
{
    TFrmMain &w = *p.FrmMain;
    measure(QStringLiteral("login"));
    w.Edit1->setFocus();
    TypeText(w.Edit1, QStringLiteral("Peek mode"));
    PressKey(&w, Qt::Key_Return);
    for (int q = 1; q <= 31; ++q) {
        measure(QStringLiteral("question %1").arg(q));
        w.Button2->click();
    }
    measure(QStringLiteral("result"));
}

// The shown controls of a window that carry text, by name, with the pixel
// size of their font.
QHash<QString, int> TextSizes(QWidget *window)
{
    QHash<QString, int> sizes;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->objectName().isEmpty() || !widget->isVisibleTo(window))
            continue;
        if (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget) ||
            qobject_cast<QLineEdit *>(widget) || qobject_cast<QListWidget *>(widget))
            sizes.insert(widget->objectName(), widget->font().pixelSize());
    }
    return sizes;
}

// Every text at least as large on the screen as in the reference, which has
// one device pixel to a pixel, and larger.
void CompareSizes(const QHash<QString, int> &reference, QWidget *window, const QString &where)
{
    const double ratio = window->devicePixelRatioF();
    const QHash<QString, int> sizes = TextSizes(window);
    QCOMPARE(QStringList(sizes.keys()).size(), QStringList(reference.keys()).size());
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
        QVERIFY2(reference.contains(it.key()), qPrintable(where + QLatin1Char(' ') + it.key()));
        const double device = it.value() * ratio;
        const int at96 = reference.value(it.key());
        QVERIFY2(device > at96, qPrintable(QStringLiteral("%1, %2: %3 device pixels, %4 at 96 dpi")
                                               .arg(where, it.key()).arg(device).arg(at96)));
    }
}

// A one-line text is whole in its control: as wide and as high as it needs.
void VerifyLineFits(QWidget *widget, const QString &text, const QString &where, int margin = 0)
{
    const QFontMetrics fm(widget->font());
    const QRect room = widget->contentsRect();
    QVERIFY2(fm.horizontalAdvance(text) + margin <= room.width() && fm.height() <= room.height(),
             qPrintable(QStringLiteral("%1, %2: \"%3\" needs %4x%5, has %6x%7")
                            .arg(where, widget->objectName(), text)
                            .arg(fm.horizontalAdvance(text) + margin)
                            .arg(fm.height())
                            .arg(room.width())
                            .arg(room.height())));
}

// Nothing of the window is cut: every control inside it and clear of the
// others, every caption whole, the question text whole above the list, and
// the list at least `rows` rows high with every option readable, scrolled to.
void VerifyNothingCut(TFrmMain &w, const QString &where, int leastRows = 5)
{
    std::vector<QWidget *> shown;
    for (const form::Row &row : forms::Main()) {
        QWidget *widget = w.WidgetOf(engine::Control(row.id));
        if (!widget->isVisibleTo(&w) || row.rect.fillsParent())
            continue;
        QVERIFY2(w.rect().contains(widget->geometry()),
                 qPrintable(where + QStringLiteral(": outside the window: ") + widget->objectName()));
        // The question text lies under the list and the result panel; its
        // room is checked on its own.
        if (widget != w.L1 && !row.parent)
            shown.push_back(widget);
    }
    for (std::size_t a = 0; a < shown.size(); ++a)
        for (std::size_t b = a + 1; b < shown.size(); ++b)
            QVERIFY2(!shown[a]->geometry().intersects(shown[b]->geometry()),
                     qPrintable(QStringLiteral("%1: %2 overlaps %3")
                                    .arg(where, shown[a]->objectName(), shown[b]->objectName())));

    const int room = w.LB->isVisible() ? std::min(w.L1->height(), w.LB->y() - w.L1->y())
                                       : w.L1->height();
    QVERIFY2(TextFits(w.L1->text(), QSize(w.L1->contentsRect().width(), room), w.L1->font()),
             qPrintable(where + QStringLiteral(": the question text is cut")));

    for (QLabel *label : {w.Label1, w.Label2, static_cast<QLabel *>(w.Label3), w.Label4, w.Label5, w.Label6, w.Label7,
                          w.StaticText1, w.Panel2})
        if (label->isVisibleTo(&w))
            VerifyLineFits(label, label->text(), where);
    for (QAbstractButton *button : w.findChildren<QAbstractButton *>())
        if (button->isVisibleTo(&w))
            VerifyLineFits(button, button->text(), where, qobject_cast<QPushButton *>(button) ? 6 : 0);
    if (w.Panel1->isVisibleTo(&w))
        for (QWidget *child : w.Panel1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            QVERIFY2(w.Panel1->contentsRect().contains(child->geometry()),
                     qPrintable(where + QLatin1Char(' ') + child->objectName()));

    if (!w.LB->isVisibleTo(&w))
        return;
    QListWidget *list = w.LB;
    QVERIFY(list->count() > 0);
    const double rows = double(list->viewport()->height()) / list->sizeHintForRow(0);
    QVERIFY2(rows >= leastRows, qPrintable(QStringLiteral("%1: the list shows %2 rows").arg(where).arg(rows)));
    const QFontMetrics fm(list->font());
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        list->scrollToItem(item);
        const QRect shownAt = list->visualItemRect(item);
        QVERIFY2(list->viewport()->rect().contains(shownAt) &&
                     fm.horizontalAdvance(item->text()) <= shownAt.width(),
                 qPrintable(QStringLiteral("%1: option \"%2\" cannot be read").arg(where, item->text())));
    }
    list->scrollToTop();
}

} // namespace

class LargeTextTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ApplyClassicLook();
        QCOMPARE(QGuiApplication::screens().size(),
                 qsizetype(std::size(kScreenSizes) * (GlobalScale() > 1 ? 2 : 1 + std::size(kDpis))));
    }

    void layout_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("size");
        for (const QSize &size : kScreenSizes)
            for (const QString &name : SettingNames(size))
                QTest::newRow(qPrintable(name)) << name << size;
    }

    // Through a whole test, against the same screen at 96 dpi.
    void layout()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, size);
        QScreen *reference = ScreenNamed(ReferenceName(size));
        QScreen *setting = ScreenNamed(screen);
        QVERIFY(reference && setting);
        QVERIFY(setting->devicePixelRatio() > 1.0);
        QCOMPARE(reference->geometry().size(), size);

        std::vector<QHash<QString, int>> at96;
        {
            ProgramOn p(reference);
            QCOMPARE(p.FrmMain->size(), size);
            Walk(p, [&](const QString &) { at96.push_back(TextSizes(p.FrmMain.get())); });
        }

        ProgramOn p(setting);
        TFrmMain &w = *p.FrmMain;
        QCOMPARE(w.size(), setting->geometry().size());
        std::size_t step = 0;
        Walk(p, [&](const QString &where) {
            QVERIFY(step < at96.size());
            CompareSizes(at96[step++], &w, where);
            VerifyNothingCut(w, where);
        });
        QCOMPARE(step, at96.size());
    }

    // Windows of fewer pixels than the design allows for, at one device
    // pixel to a pixel (a small screen, or the sizes above in a window of
    // their own): zoomed down, in the compact places, with nothing cut.
    void smallWindows_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("zoom");
        QTest::newRow("800x600 at 2x") << QSize(400, 300) << 0.5;
        QTest::newRow("1024x768 at 192 dpi") << QSize(512, 384) << 0.64;
        QTest::newRow("800x600 at 120 dpi") << QSize(640, 480) << 0.8;
        QTest::newRow("1024x768 at 144 dpi") << QSize(683, 512) << 512.0 / 600;
        QTest::newRow("1920x1080 at 192 dpi") << QSize(960, 540) << 0.9;
        QTest::newRow("800x600") << QSize(800, 600) << 1.0;
        QTest::newRow("3840x2160") << QSize(3840, 2160) << 1.0;
    }

    void smallWindows()
    {
        QFETCH(QSize, size);
        QFETCH(double, zoom);
        QCOMPARE(zoom::ZoomFor(size), zoom);
        ProgramOn p(ScreenNamed(ReferenceName(kScreenSizes[0])));
        TFrmMain &w = *p.FrmMain;
        w.resize(size);
        QTRY_COMPARE(w.size(), size);
        // The compact places give the list five rows; the design's places on
        // 800 x 600 give it under three.
        Walk(p, [&](const QString &where) {
            VerifyNothingCut(w, where, zoom < 1.0 ? 5 : 1);
            if (where == QLatin1String("login")) // the rules end above the prompt
                QVERIFY(w.L1->y() + w.L1->height() <= w.Label2->y());
        });
    }

    // Zoomed down, every edge and every font size is the design's times the
    // zoom, rounded to the nearest pixel: truncated, the controls would creep
    // up and to the left and the letters shrink by up to a pixel.
    void zoomedPlacesAreRounded_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<int>("font"); // pixel size, 0 for the window's own font
        auto row = [](QSize size, const char *control, QRect place, int font) {
            QTest::newRow(qPrintable(QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(
                QLatin1String(control))))
                << size << QString::fromLatin1(control) << place << font;
        };
        row(QSize(640, 480), "Label1", QRect(0, 6, 640, 47), 38);
        row(QSize(640, 480), "L1", QRect(16, 53, 608, 315), 15);
        row(QSize(640, 480), "Edit1", QRect(208, 387, 225, 21), 13);
        row(QSize(640, 480), "Button1", QRect(290, 411, 60, 20), 9);
        row(QSize(640, 480), "SpeedButton3", QRect(602, 395, 33, 27), 15);
        row(QSize(640, 480), "Label3", QRect(19, 435, 432, 20), 13);
        row(QSize(400, 300), "Label1", QRect(0, 4, 400, 29), 24);
        row(QSize(400, 300), "Edit1", QRect(130, 242, 141, 13), 8);
        row(QSize(400, 300), "SpeedButton3", QRect(377, 247, 20, 17), 10);
        row(QSize(683, 512), "L1", QRect(17, 56, 649, 337), 16);
        row(QSize(683, 512), "Button1", QRect(310, 439, 64, 21), 9);
    }

    void zoomedPlacesAreRounded()
    {
        QFETCH(QSize, size);
        QFETCH(QString, control);
        QFETCH(QRect, place);
        QFETCH(int, font);
        ProgramOn p(ScreenNamed(ReferenceName(kScreenSizes[0])));
        TFrmMain &w = *p.FrmMain;
        w.resize(size);
        QTRY_COMPARE(w.size(), size);
        auto *widget = w.findChild<QWidget *>(control);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), place);
        if (font)
            QCOMPARE(widget->font().pixelSize(), font);
    }

    // The about box and a message box on each screen: inside the screen,
    // their texts larger than at 96 dpi and whole.
    void boxes_data() { layout_data(); }

    void boxes()
    {
        QFETCH(QString, screen);
        QFETCH(QSize, size);
        QHash<QString, int> at96;
        {
            ProgramOn p(ScreenNamed(ReferenceName(size)));
            p.Form1->show();
            at96 = TextSizes(p.Form1.get());
            p.Form1->hide();
        }
        QScreen *setting = ScreenNamed(screen);
        ProgramOn p(setting);
        TForm1 &box = *p.Form1;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(setting->geometry().contains(box.frameGeometry()));
        CompareSizes(at96, &box, QStringLiteral("about box"));
        for (QLabel *label : {box.Label1, box.Label2, box.Label3, box.Label4, box.Label5})
            VerifyLineFits(label, label->text(), QStringLiteral("about box"));
        VerifyLineFits(box.Button1, box.Button1->text(), QStringLiteral("about box"), 6);
        box.hide();

        bool checked = false;
        WhenBox(QString::fromUtf8(forms::kExitCaption), [&](QWidget *question) {
            checked = true;
            QVERIFY(setting->geometry().contains(question->frameGeometry()));
            QLabel *text = MessageTextLabel(*qobject_cast<QMessageBox *>(question));
            QVERIFY(text);
            QVERIFY(text->height() >= text->heightForWidth(text->width()));
            BoxButton(question, QMessageBox::No)->click();
        });
        p.FrmMain->SpeedButton1Click();
        QVERIFY(checked);
    }
};

int main(int argc, char **argv)
{
    // The screens come from a configuration of the offscreen platform.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(ScreensConfig()) < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QDir::toNativeSeparators(config).toUtf8());
    qunsetenv("QT_FONT_DPI");
    QApplication app(argc, argv);
    LargeTextTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "large_text_test.moc"
