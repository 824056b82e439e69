#pragma once
// The tip window: one tip at a time from "TIPOFDAY.TXT" in the application folder.
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

class frmTip : public QWidget {
    Q_OBJECT
public:
    explicit frmTip(QWidget *parent = nullptr);
    QCheckBox *chkLoadTipsAtStartup = nullptr;
    QPushButton *cmdNextTip = nullptr;
    QPushButton *cmdOK = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblTipText = nullptr;

    bool LoadTips(const QString &path);
    void DisplayCurrentTip();
    void PickRandomTip();
    const QStringList &tips() const { return m_tips; }
    int currentTip() const { return m_current; }   // counted from 1

private:
    QStringList m_tips;
    int m_current = 0;
};
