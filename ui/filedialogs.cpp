#include "filedialogs.h"

#include "core/livefiles.h"
#include "ui/msgbox.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPointer>
#include <QStyle>

namespace ui {

namespace {

class ContentBlindIcons : public QAbstractFileIconProvider {
public:
    ContentBlindIcons() { setOptions(DontUseCustomDirectoryIcons); }
    QIcon icon(IconType type) const override
    {
        return QApplication::style()->standardIcon(type == Folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    }
    QIcon icon(const QFileInfo &info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo &info) const override
    {
        return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
    }
};

// Every file list under a window as it is shown, those of Qt's own dialogs too.
class Guard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
            blindFileLists(static_cast<QWidget *>(o));
        return false;
    }
};

// The dialog is made over the root folder, which holds none of the program's files: its list is
// made with it, before the icons can be changed.
QString run(QWidget *parent, const QString &caption, const QString &filter, QFileDialog::AcceptMode mode, const QString &folder,
            const QString &name = {})
{
    QFileDialog dialog(parent, caption, QDir::rootPath(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);      // makes the dialog's own widgets and list
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setIconProvider(contentBlindIcons());
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDirectory(folder);
    if (!name.isEmpty())
        dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Reading or writing a file the program holds open through another handle ends its locks.
    const QString chosen = dialog.selectedFiles().constFirst();
    if (db::isLiveFile(chosen)) {
        message(QStringLiteral("The file %1 is one the program is using (its database or its kept message outcomes), "
                               "so it cannot be chosen here.").arg(QDir::toNativeSeparators(chosen)),
                applicationTitle(), Icon::Warning, QMessageBox::Ok, parent);
        return {};
    }
    return chosen;
}

} // namespace

QAbstractFileIconProvider *contentBlindIcons()
{
    static ContentBlindIcons icons;
    return &icons;
}

void blindFileLists(QWidget *window)
{
    for (QFileSystemModel *m : window->findChildren<QFileSystemModel *>())
        if (m->iconProvider() != contentBlindIcons())
            m->setIconProvider(contentBlindIcons());
}

void installFileDialogGuard()
{
    static QPointer<Guard> guard;
    if (guard)
        return;
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    guard = new Guard(qApp);
    qApp->installEventFilter(guard);
}

QString openFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return run(parent, caption, filter, QFileDialog::AcceptOpen, folder);
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)
{
    const QFileInfo file(suggested);
    return run(parent, caption, filter, QFileDialog::AcceptSave, file.absolutePath(), file.fileName());
}

} // namespace ui
