/*
 * Builds a frameless window that stays on top, with white labels for the title, version, developer
 * and contact over the splash picture. The constructor sets the texts once; each paint then draws
 * the picture beneath the labels, and showing the window centres it first.
 */
#include "frmSplash.h"

#include "appinfo.h"
#include "formhelpers.h"
#include "pictures.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Taking the picture's own size keeps its proportions, since paintEvent stretches the pixmap
    // to the whole window.
    setFixedSize(shell::splashPicture().size());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 24);
    auto label = [this, layout](const char *name, int points, bool bold) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        QFont f = l->font();
        f.setPointSize(points);
        f.setBold(bold);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: white;"));
        layout->addWidget(l);
        return l;
    };
    lbl_ProductName = label("lbl_ProductName", 22, true);
    lblVersion = label("lblVersion", 11, false);
    layout->addStretch(1);
    lbl_COMPANY = label("lbl_COMPANY", 10, false);
    lbl_COMPANYFooter = label("lbl_COMPANYFooter", 9, false);

    lbl_ProductName->setText(shell::applicationTitle());
    lbl_COMPANY->setText(QStringLiteral("Developed By : Kelvo Development Team"));
    lbl_COMPANYFooter->setText(QStringLiteral("Contact : ") + shell::contactEmail());
    lblVersion->setText(QStringLiteral("Version ") + shell::versionText());
    // Handles the events already queued but leaves mouse and keyboard input waiting, so no click
    // or key is acted on while the window is still being constructed.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(rect(), shell::splashPicture());
}

void frmSplash::showEvent(QShowEvent *e)
{
    CenterForm(this);
    QWidget::showEvent(e);
}
