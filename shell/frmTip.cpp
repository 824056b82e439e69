/*
 * Shows one randomly chosen line of a text file as a tip, with buttons for another tip and for
 * closing. The constructor builds the controls, then LoadTips reads the file into the list and
 * picks the first tip; the Next Tip button picks again from the same list without rereading the
 * file. The pick is held as a number counted from 1, which DisplayCurrentTip turns into the
 * label's text. A file that cannot be read leaves instructions in the label instead.
 */
#include "frmTip.h"

#include "formhelpers.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QShortcut>
#include <QVBoxLayout>

frmTip::frmTip(QWidget *parent)
    : QWidget(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    setFixedSize(440, 260);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(212, 208, 200));
    setPalette(pal);

    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("picTip"));
    box->setFrameShape(QFrame::StyledPanel);
    box->setAutoFillBackground(true);
    QPalette bp = box->palette();
    bp.setColor(QPalette::Window, bp.color(QPalette::Base));
    box->setPalette(bp);
    auto *boxLayout = new QVBoxLayout(box);
    Label1 = new QLabel(QStringLiteral("Did you know..."), box);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    Label1->setFont(f);
    lblTipText = new QLabel(box);
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    boxLayout->addWidget(Label1);
    boxLayout->addWidget(lblTipText, 1);

    chkLoadTipsAtStartup = new QCheckBox(QStringLiteral("&Show Tips at Startup"), this);
    chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    cmdNextTip = new QPushButton(QStringLiteral("&Next Tip"), this);
    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(box, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(cmdOK);
    side->addWidget(cmdNextTip);
    side->addStretch(1);
    layout->addLayout(side);
    auto *outer = new QVBoxLayout;
    outer->addWidget(chkLoadTipsAtStartup);
    side->addLayout(outer);

    connect(cmdNextTip, &QPushButton::clicked, this, &frmTip::PickRandomTip);
    connect(cmdOK, &QPushButton::clicked, this, [this] { CloseForm(this); });
    // Uses clicked, which only a user's action emits, not toggled: the setChecked(true) further
    // down therefore ticks the box without writing the setting. The choice is stored as the text
    // "1" or "0".
    connect(chkLoadTipsAtStartup, &QCheckBox::clicked, this, [this](bool on) {
        QSettings().setValue(QStringLiteral("Options/Show Tips at Startup"), on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    for (QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Escape)}) {
        auto *sc = new QShortcut(key, this);
        // The shortcuts work whichever child has the focus, so Enter closes the window even from
        // Next Tip; Space still presses the focused button.
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, cmdOK, &QPushButton::click);
    }

    CenterForm(this);
    chkLoadTipsAtStartup->setChecked(true);
    const QString file = QStringLiteral("TIPOFDAY.TXT");
    // Must come after lblTipText is created, because a successful load writes the first tip into
    // it.
    if (!LoadTips(appFolderPath(file))) {
        lblTipText->setText(QStringLiteral("That the ") + file + QStringLiteral(" file was not found? ")
                            + QStringLiteral("\n\n") + QStringLiteral("Create a text file named ") + file
                            + QStringLiteral(" using NotePad with 1 tip per line. ")
                            + QStringLiteral("Then place it in the same directory as the application. "));
    }
}

// Returns false only when the file is missing or cannot be opened. An empty file counts as loaded,
// adds no tips and leaves the label as it was. Tips are appended, so a second call adds to those
// already held.
bool frmTip::LoadTips(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (!data.isEmpty()) {
        QString text = QString::fromUtf8(data);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // For example, "A\r\nB\r\n" becomes "A\nB\n", loses its last break and splits into the two
        // tips A and B; without this step a third, empty tip could be picked.
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);   // the break that ends the last line starts no further tip
        m_tips += text.split(QLatin1Char('\n'));
    }
    PickRandomTip();
    return true;
}

void frmTip::PickRandomTip()
{
    // bounded(n) gives 0 to n-1, so three tips yield 1 to 3. With no tips qMax keeps the bound at
    // 1 and the number becomes 1, which DisplayCurrentTip then ignores. The same tip may come up
    // twice running.
    m_current = int(QRandomGenerator::global()->bounded(qMax<qsizetype>(1, m_tips.size()))) + 1;
    DisplayCurrentTip();
}

void frmTip::DisplayCurrentTip()
{
    // The number is 0 before the first pick and 1 for an empty list; both leave the label
    // unchanged.
    if (!m_tips.isEmpty() && m_current >= 1 && m_current <= m_tips.size())
        lblTipText->setText(m_tips.at(m_current - 1));
}
