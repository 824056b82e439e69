/*
 * Keeps the name of the program's printer in QSettings and lets the user change it; a hook, when
 * set, answers instead of the dialog.
 */
#include "printerdialog.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>

namespace shell {

namespace {
PrinterDialogHook &hook()
{
    static PrinterDialogHook h;
    return h;
}
const QString kKey = QStringLiteral("Printer/Name");
} // namespace

QString programPrinterName()
{
    return QSettings().value(kKey).toString();
}

void setProgramPrinterName(const QString &name)
{
    QSettings().setValue(kKey, name);
}

void setPrinterDialogHook(PrinterDialogHook h)
{
    hook() = std::move(h);
}

void ShowPrinterDialog(QWidget *parent)
{
    const QString current = programPrinterName();
    if (hook()) {
        if (const auto picked = hook()(current))
            setProgramPrinterName(*picked);
        return;
    }
    QPrinter printer;
    // With no stored name the QPrinter stays on the default it was constructed with.
    if (!current.isEmpty())
        printer.setPrinterName(current);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Read back from the QPrinter, which the accepted dialog has changed.
    setProgramPrinterName(printer.printerName());
}

} // namespace shell
