/*
 * Builds a settings window from the table of setting definitions and moves values between its
 * controls and the stored configuration row. The constructor makes one control per definition, in
 * the same order, so an index means the same setting in the definitions, the controls and the
 * lists built for a save. The first show fills the lists and then the values. User changes enable
 * Apply; Apply and Ok validate, save against the row as last read, and read it again.
 */
#include "frm_ApplicationConfiguration.h"

#include "accountsdb.h"
#include "adminwindows.h"
#include "appconfig.h"
#include "config.h"
#include "db.h"
#include "decimal.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "shell/writegate.h"
#include "numberbox.h"
#include "numerickeyfilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>

using admin::SettingForm;

namespace {

// The last cast is unchecked: the widget must be a line edit or a plain text box. The caller has
// already dealt with lists and ticks.
QString plainText(QWidget *w)
{
    if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        return e->toPlainText();
    return static_cast<QLineEdit *>(w)->text();
}

// Multi-line boxes of a limited length: longer text is cut back as it is typed or pasted.
void limitLength(QPlainTextEdit *box, int maxLength)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const QString t = box->toPlainText();
        // Setting the text fires this signal again, and the strict comparison ends it: with a
        // limit of 50, a paste of 60 is cut to 50, and the second pass finds 50 > 50 false.
        if (t.size() > maxLength)
            box->setPlainText(t.left(maxLength));
    });
}

// A page taller than a small screen's work area scrolls, so that the window's caption and its
// Ok, Cancel and Apply row stay in view; the field that takes the focus is scrolled into view.
QScrollArea *scrolling(QWidget *page)
{
    auto *area = new QScrollArea;
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which turns the page's background filling on. Left on, it would
    // cover what is painted behind the page.
    page->setAutoFillBackground(false);
    // The area is the context object, so the connection ends with it although the application
    // object lives on.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area, page](QWidget *, QWidget *now) {
        if (now && page->isAncestorOf(now))
            area->ensureWidgetVisible(now);
    });
    return area;
}

} // namespace

frm_ApplicationConfiguration::frm_ApplicationConfiguration(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm_ApplicationConfiguration"));
    setWindowTitle(QStringLiteral(" Application Configuration"));
    admin::paintBackground(this, QStringLiteral("formGraphicsLarge2"));

    lbl_Caption = captionLabel(QStringLiteral("Application Configuration"), this);
    lbl_Caption->setObjectName(QStringLiteral("lbl_Caption"));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *system = new QWidget;
    auto *accounts = new QWidget;
    SSTab1->addTab(scrolling(system), QStringLiteral("System Configuration"));
    SSTab1->addTab(scrolling(accounts), QStringLiteral("Accounts Configuration"));
    auto *sys = new QGridLayout(system);
    auto *acc = new QGridLayout(accounts);

    const QVector<admin::SettingDef> &settings = admin::configSettings();
    // Separate row counters: texts and numbers run down columns 0 and 1, lists and ticks share
    // columns 2 and 3, and accounts are counted for the other tab.
    int boxRow = 0, listRow = 0, accountRow = 0;
    for (int i = 0; i < settings.size(); ++i) {
        const admin::SettingDef &s = settings.at(i);
        QWidget *w = nullptr;
        switch (s.form) {
        case SettingForm::Text:
        case SettingForm::Number: {
            // The length limit picks the widget: 20 characters still give a single line, 21 a
            // multi-line box.
            if (s.maxLength > 20) {
                auto *box = new QPlainTextEdit;
                limitLength(box, s.maxLength);
                enterLeavesBox(box, this);      // Enter goes on to the next box, and at last to Ok
                // This signal also fires when the program sets the text, which is why changed()
                // looks at m_showing. The signals used for the other controls come only from the
                // user.
                connect(box, &QPlainTextEdit::textChanged, this, &frm_ApplicationConfiguration::changed);
                w = box;
            } else {
                auto *box = new QLineEdit;
                box->setMaxLength(s.maxLength);
                if (s.form == SettingForm::Number)
                    NumericKeyFilter::install(box);
                // Restricts what is typed to letters, digits, blank, dot, underscore and hyphen. A
                // stored text shown with setText does not pass through the validator.
                if (s.column == QLatin1String("BackUpAlias"))
                    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9 ._-]{0,20}")), box));
                connect(box, &QLineEdit::textEdited, this, &frm_ApplicationConfiguration::changed);
                w = box;
            }
            sys->addWidget(new QLabel(s.caption), boxRow, 0);
            sys->addWidget(w, boxRow++, 1);
            break;
        }
        case SettingForm::ListText:
        case SettingForm::Position: {
            auto *list = new QComboBox;
            connect(list, &QComboBox::activated, this, &frm_ApplicationConfiguration::changed);
            w = list;
            sys->addWidget(new QLabel(s.caption), listRow, 2);
            sys->addWidget(w, listRow++, 3);
            break;
        }
        case SettingForm::Flag: {
            auto *tick = new QCheckBox(s.caption);
            tick->setLayoutDirection(Qt::RightToLeft);
            connect(tick, &QCheckBox::clicked, this, &frm_ApplicationConfiguration::changed);
            w = tick;
            // The tick carries its own caption, so it spans both the caption and the value column.
            sys->addWidget(w, listRow++, 2, 1, 2);
            break;
        }
        case SettingForm::Account: {
            auto *box = new QLineEdit;
            box->setMaxLength(10);
            box->setAlignment(Qt::AlignCenter);
            NumericKeyFilter::install(box);
            auto *title = new QLineEdit;
            title->setObjectName(s.control + QStringLiteral("Title"));
            title->setEnabled(false);
            m_titles.insert(box, title);
            auto *pick = new QPushButton;       // no pick list here: the button does nothing
            const QString stem = s.control.mid(4);
            // The button takes the control's name without its first four characters, except for
            // the setting at index 25. That index depends on the order of the definitions.
            pick->setObjectName(i == 25 ? QStringLiteral("cmd_CashAccount") : QStringLiteral("Cmd_") + stem);
            // Reacts to any change and not only to typing, so the title is also filled when
            // ShowConfiguration sets the number.
            connect(box, &QLineEdit::textChanged, this, [this, box, title] {
                // Ten digits can exceed an int: 9999999999 fits the box but is above 2147483647,
                // so the title is cleared without a lookup. Zero and an empty box clear it too.
                const Decimal no = Decimal::leading(box->text()).rounded(0);
                title->setText(no.whole() > 0 && no.whole() <= INT_MAX ? GetAccountTitle(no.whole()) : QString());
            });
            connect(box, &QLineEdit::textEdited, this, &frm_ApplicationConfiguration::changed);
            w = box;
            const int pos = accountRow++;
            // Two accounts share a row, four columns each. The sixth has pos 5, giving row 2 and
            // column 4: caption in 4, number in 5, title in 6, button in 7.
            const int row = pos / 2, col = (pos % 2) * 4;
            acc->addWidget(new QLabel(s.caption), row, col);
            acc->addWidget(box, row, col + 1);
            acc->addWidget(title, row, col + 2);
            acc->addWidget(pick, row, col + 3);
            break;
        }
        }
        // Appended once per pass, whatever the form, which keeps the position in m_controls equal
        // to the setting's index.
        w->setObjectName(s.control);
        m_controls.append(w);
    }
    // Two further account rows that no setting stands behind: shown, disabled, without behaviour.
    const int spare = (accountRow + 1) / 2;
    // The spare row is the first one free, as the count is rounded up: 7 accounts fill rows 0 to
    // 3, and (7 + 1) / 2 gives 4.
    const char *const spareRows[2][4] = {{"New 1st A/c", "Text8", "Text7", "Command4"}, {"New 2nd A/c", "Text1", "Text2", "Command1"}};
    for (int k = 0; k < 2; ++k) {
        acc->addWidget(new QLabel(QLatin1String(spareRows[k][0])), spare, k * 4);
        for (int j = 1; j < 4; ++j) {
            QWidget *c = j == 3 ? static_cast<QWidget *>(new QPushButton) : static_cast<QWidget *>(new QLineEdit);
            c->setObjectName(QLatin1String(spareRows[k][j]));
            c->setEnabled(false);
            acc->addWidget(c, spare, k * 4 + j);
        }
    }
    // The empty row below the last one takes the extra height, so the rows stay together at the
    // top.
    sys->setRowStretch(qMax(boxRow, listRow), 1);
    acc->setRowStretch(spare + 1, 1);

    cmd_Ok = new QPushButton(QStringLiteral("&Ok"));
    cmd_Close = new QPushButton(QStringLiteral("&Cancel"));
    cmd_Apply = new QPushButton(QStringLiteral("&Apply"));
    cmd_Ok->setObjectName(QStringLiteral("cmd_Ok"));
    cmd_Close->setObjectName(QStringLiteral("cmd_Close"));
    cmd_Apply->setObjectName(QStringLiteral("cmd_Apply"));
    for (QPushButton *b : {cmd_Ok, cmd_Close, cmd_Apply})
        b->setAutoDefault(false);
    // Apply goes grey only after a successful save; a refused one leaves it enabled for another
    // try.
    connect(cmd_Apply, &QPushButton::clicked, this, [this] {
        if (ApplyConfiguration())
            cmd_Apply->setEnabled(false);
    });
    connect(cmd_Ok, &QPushButton::clicked, this, [this] {
        // With Apply disabled nothing has changed, so Ok closes without writing. Otherwise it
        // closes only if the save succeeds.
        if (!cmd_Apply->isEnabled() || ApplyConfiguration())
            CloseForm(this);
    });
    connect(cmd_Close, &QPushButton::clicked, this, [this] { CloseForm(this); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmd_Ok);
    buttons->addWidget(cmd_Close);
    buttons->addWidget(cmd_Apply);
    auto *main = new QVBoxLayout(this);
    main->addWidget(lbl_Caption);
    main->addWidget(SSTab1);
    main->addLayout(buttons);
    installEnterMovesFocus(this);
    resize(860, 520);
    CenterForm(this);
}

void frm_ApplicationConfiguration::setUserRights(const QString &rights)
{
    // The close is queued, so the caller can finish with the window first. Other rights are judged
    // by the gate when saving.
    if (rights == QLatin1String("NOTHING"))
        QTimer::singleShot(0, this, [this] { CloseForm(this); });
}

void frm_ApplicationConfiguration::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loaded on the first show only. Hiding and showing the window again must not replace values
    // not yet applied.
    if (!m_loaded) {
        m_loaded = true;
        FirstLoad();
    }
}

QWidget *frm_ApplicationConfiguration::control(int setting) const
{
    // The index must be that of a setting; at() does not accept one out of range.
    return m_controls.at(setting);
}

void frm_ApplicationConfiguration::FillCombo()
{
    const QVector<admin::SettingDef> &settings = admin::configSettings();
    for (int i = 0; i < settings.size(); ++i)
        if (auto *list = qobject_cast<QComboBox *>(control(i))) {
            list->clear();
            list->addItems(settings.at(i).items);
            // Adding items to an empty list selects the first one, so the selection is taken back
            // until a value is shown.
            list->setCurrentIndex(-1);
        }
}

void frm_ApplicationConfiguration::FirstLoad()
{
    // The lists need their items before ShowConfiguration can select a position in them. Apply is
    // disabled last, when the window matches the stored row.
    FillCombo();
    ShowConfiguration();
    SSTab1->setCurrentIndex(0);
    cmd_Apply->setEnabled(false);
}

void frm_ApplicationConfiguration::changed()
{
    if (!m_showing)
        cmd_Apply->setEnabled(true);
}

void frm_ApplicationConfiguration::ShowConfiguration()
{
    Recordset rs;
    try {
        rs = admin::readConfiguration(gConnection());
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
        // After a failed read the controls and m_read both stay as they were, so they still belong
        // together.
        return;
    }
    m_read = rs;
    // Without a stored row every setting shows its default.
    m_showing = true;
    const QVector<admin::SettingDef> &settings = admin::configSettings();
    for (int i = 0; i < settings.size(); ++i) {
        // An invalid value stands for a missing row.
        const QVariant stored = rs.isEmpty() ? QVariant() : rs.value(0, settings.at(i).column);
        const admin::ControlValue v = admin::shownValue(settings.at(i), stored);
        QWidget *w = control(i);
        // The constructor makes just these four kinds of widget, so what is left at the end is a
        // line edit. A new kind needs a branch here and in SaveConfiguration.
        if (auto *list = qobject_cast<QComboBox *>(w))
            list->setCurrentIndex(v.position);
        else if (auto *tick = qobject_cast<QCheckBox *>(w))
            tick->setChecked(v.ticked);
        else if (auto *box = qobject_cast<QPlainTextEdit *>(w))
            box->setPlainText(v.text);
        else
            static_cast<QLineEdit *>(w)->setText(v.text);
    }
    // From here on a change counts as the user's again and enables Apply.
    m_showing = false;
}

// Returns true only once the row is written. The checks run from the cheap to the costly: rights,
// number texts, number values, then accounts in the database. The first failure is shown, its
// control gets the focus, and nothing is written.
bool frm_ApplicationConfiguration::SaveConfiguration()
{
    const shell::WriteGate gate(rightsKey(), QStringLiteral("You are not allowed to change the configuration."),
                                windowTitle().trimmed(), QStringLiteral("EDIT"));
    if (!gate)
        return false;
    const QVector<admin::SettingDef> &settings = admin::configSettings();
    // Two parallel lists: the raw contents of the controls for the number checks, and the values
    // converted for the columns for the account check and the save.
    QList<admin::ControlValue> shown;
    QList<QVariant> values;
    for (int i = 0; i < settings.size(); ++i) {
        admin::ControlValue v;
        QWidget *w = control(i);
        if (auto *list = qobject_cast<QComboBox *>(w)) {
            v.position = list->currentIndex();
            v.text = list->currentText();
        } else if (auto *tick = qobject_cast<QCheckBox *>(w)) {
            v.ticked = tick->isChecked();
        } else {
            v.text = plainText(w);
        }
        shown.append(v);
        values.append(admin::storedValue(settings.at(i), v));
    }
    // A pasted text is not read by its leading number.
    for (int i = 0; i < settings.size(); ++i) {
        const admin::SettingDef &s = settings.at(i);
        // Only text that is no number is refused here, judged by the text as typed and not by its
        // converted value. Other number problems are left to checkNumbers.
        if (s.form != admin::SettingForm::Number || ui::numberTextProblem(shown.at(i).text, {4, true}) != ui::NumberProblem::NotNumber)
            continue;
        ui::message(ui::numberProblemMessage(ui::NumberProblem::NotNumber, s.caption.trimmed(), {s.whole ? 0 : 4, true}),
                    QStringLiteral("Saving Validation"), ui::Icon::Information, QMessageBox::Ok, this);
        // The number boxes are on the first tab, which has to be in front before one of them can
        // take the focus.
        SSTab1->setCurrentIndex(0);
        focusIfEnabled(control(i));
        return false;
    }
    if (const admin::SettingCheck numbers = admin::checkNumbers(shown); numbers.index >= 0) {
        ui::message(numbers.message, QStringLiteral("Saving Validation"), ui::Icon::Information, QMessageBox::Ok, this);
        SSTab1->setCurrentIndex(0);
        focusIfEnabled(control(numbers.index));
        return false;
    }
    // Returns false so that both callers can pass its result on: the check before the save, and
    // the refusal thrown by the save itself.
    auto refuseAccount = [&](const admin::AccountCheck &check) {
        ui::message(check.message, QStringLiteral("Saving Validation"), ui::Icon::Information, QMessageBox::Ok, this);
        SSTab1->setCurrentIndex(1);
        focusIfEnabled(control(check.index));
        return false;
    };
    try {
        // Inside the try because the check uses the connection and can fail like the save.
        if (const admin::AccountCheck check = admin::checkAccounts(gConnection(), values); check.index >= 0)
            return refuseAccount(check);
        admin::saveConfiguration(gConnection(), values, m_read);
    } catch (const admin::SettingRefused &e) {
        return refuseAccount(e.check);
    } catch (const db::RowChanged &e) {
        // Another desk applied since: said, and its settings shown, not written over.
        ShowErrorMessage(e);
        // Replaces the entries with the stored values and renews m_read, so the next Apply is
        // compared with the current row.
        ShowConfiguration();
        cmd_Apply->setEnabled(false);
        return false;
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
        // Entries and m_read are untouched and Apply stays enabled, so the same save can be tried
        // again.
        return false;
    }
    return true;
}

bool frm_ApplicationConfiguration::ApplyConfiguration()
{
    if (!SaveConfiguration())
        return false;
    // Reads the row just written into m_read. Otherwise a second Apply in the same window would be
    // compared with the row before the first.
    ShowConfiguration();
    try {
        LoadConfiguration();
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
    }
    // Still true when only the reload failed: the settings are stored, so Ok may close the window.
    return true;
}
