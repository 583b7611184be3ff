#pragma once

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "forms/Form.h"

#include <memory>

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
    ~TForm1() override;

    // Builds the controls; the box does so itself the first time it is shown.
    void CreateControls();

    void setVisible(bool visible) override;

    // Puts the credits into Label3, Label2 and Label4 (once they are built). A line too long for the box
    // ends in "…" at a whole character, and its tooltip gives the whole line.
    void SetCredits(const Credits &credits);

    // The controls, as the form declares them; null until they are built.
    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QPushButton *Button1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FitToScreen(const QSize &screen);
    // Lays the box out at `zoom`, its one-line texts fitted again.
    void LayOut(double zoom);
    int LabelRightEdge() const;
    std::unique_ptr<form::Built> form_;
    Credits credits_ = BuiltInCredits();
    bool placed_ = false;
};
