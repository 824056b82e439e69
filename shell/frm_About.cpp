/*
 * Builds a frameless, fixed-size box showing the program version, company name and letterhead
 * footer over a faded picture. The texts are filled in once, by the constructor, and the window
 * paints its own background beneath the labels. The button, Enter and Escape all end in the same
 * CloseForm call.
 */
#include "frm_About.h"

#include "appinfo.h"
#include "config.h"
#include "formhelpers.h"
#include "pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// Lists substitute families, which Qt tries in order where Arial is not installed. The size is a
// double because the headings use 15.75 points, which setPointSize, taking whole numbers, could
// not hold.
QFont arial(double points, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}
} // namespace

frm_About::frm_About(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frm_About"));
    setWindowTitle(QStringLiteral("About ") + shell::applicationTitle());
    setFixedSize(460, 280);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    lblVersion = new QLabel(QStringLiteral("Version"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setFont(arial(15.75, true));
    lblVersion->setStyleSheet(QStringLiteral("color: rgb(13, 29, 66);"));
    lblVersion->setAlignment(Qt::AlignCenter);
    lbl_COMPANY = new QLabel(QStringLiteral("COMPANY NAME"), this);
    lbl_COMPANY->setObjectName(QStringLiteral("lbl_COMPANY"));
    lbl_COMPANY->setFont(arial(15.75));
    lbl_COMPANY->setStyleSheet(QStringLiteral("color: rgb(0, 192, 0);"));
    lbl_COMPANYFooter = new QLabel(QStringLiteral("COMPANY NAME"), this);
    lbl_COMPANYFooter->setObjectName(QStringLiteral("lbl_COMPANYFooter"));
    lbl_COMPANYFooter->setFont(arial(9));
    lbl_COMPANYFooter->setStyleSheet(QStringLiteral("color: rgb(0, 192, 0);"));
    lbl_COMPANYFooter->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    layout->addWidget(lblVersion);
    layout->addSpacing(12);
    layout->addWidget(lbl_COMPANY);
    layout->addWidget(lbl_COMPANYFooter, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);

    lblVersion->setText(QStringLiteral("Version ") + shell::versionText());
    // The company name and footer are copied from the globals here, so a later change to them
    // appears only in a newly constructed box.
    lbl_COMPANY->setText(gCompanyName);
    lbl_COMPANYFooter->setText(gLetterHeadFooter);

    connect(cmdOK, &QPushButton::clicked, this, [this] { CloseForm(this); });
    // OK is both the default and the cancel button.
    for (QKeySequence key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Escape)}) {
        auto *sc = new QShortcut(key, this);
        // Without a frame the window has no title bar button to close it, so these keys must work
        // whichever child has the focus.
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, cmdOK, &QPushButton::click);
    }
    CenterForm(this);
}

void frm_About::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The white goes down first at full opacity, then the picture at 60 percent over it. A black
    // picture pixel thus ends at 0.4 * 255 = 102, a mid grey, which keeps the labels readable.
    // Setting the opacity before the fill would let whatever lay beneath show through.
    p.fillRect(rect(), Qt::white);
    p.setOpacity(0.6);
    p.drawPixmap(rect(), shell::desktopPicture(QStringLiteral("formGraphicsSmall")));
}
