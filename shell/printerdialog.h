#pragma once
// The printer the program prints on: chosen in the printer dialog, kept in the user's settings
// ("Printer/Name"; empty means the system's default printer).
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace shell {

QString programPrinterName();
void setProgramPrinterName(const QString &name);

// Shows the printer dialog; the printer picked becomes the program's printer. Cancel changes
// nothing and shows nothing.
void ShowPrinterDialog(QWidget *parent = nullptr);

// Tests: answers in place of the dialog (the current name in, the picked name or nothing out).
using PrinterDialogHook = std::function<std::optional<QString>(const QString &current)>;
void setPrinterDialogHook(PrinterDialogHook hook);

} // namespace shell
