#pragma once

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

// The small borderless box with the credits, opened by "[@]".
class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    void setVisible(bool visible) override;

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
