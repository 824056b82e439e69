#pragma once
// Rebuilds the rights objects from the main menu: "Start" the encoded table the rights lookup
// reads, "Rights Objects Table" its plain copy. Nothing in the program opens it.
#include <QWidget>

class QPushButton;

class frmCreateRightsObjects : public QWidget {
    Q_OBJECT
public:
    explicit frmCreateRightsObjects(QWidget *parent = nullptr);

    QPushButton *cmdStart;
    QPushButton *Command1;

private:
    void build(bool encoded);
};
