#pragma once

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

// The parts the credit lines are made of; a school sets them when it builds its copy.
struct Credits {
    QString interfaceAuthors; // «Интерфейс: ...»
    QString programAuthors;   // «Программирование: ...», and again in the third line
    QString year;             // a number gets « г.» after it
    QString schoolClass;      // as it should read, «10-А класс»; empty: left out
    QString school;           // as it should read; empty: left out
};

// The credits this copy was built with.
Credits BuiltInCredits();

// The small borderless box with the credits, opened by "[@]".
class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    void setVisible(bool visible) override;

    // Puts the credits into Label3, Label2 and Label4. A line too long for the box
    // ends in "…" at a whole character, and its tooltip gives the whole line.
    void SetCredits(const Credits &credits);

    // The controls, as the form declares them.
    QWidget *Panel1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QPushButton *Button1;
    QPlainTextEdit *Memo1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FitToScreen(const QSize &screen);
    bool placed_ = false;
};
