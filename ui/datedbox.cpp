/*
 * Pairs a tick box with a date editor and reports either one changing through the single changed()
 * signal. The date is kept while unticked, so callers ask isChecked() before they use date().
 */
#include "datedbox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace ui {

DatedBox::DatedBox(QWidget *parent) : QWidget(parent)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_tick = new QCheckBox(this);
    m_date = new QDateEdit(this);
    m_date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    m_date->setCalendarPopup(true);
    l->addWidget(m_tick);
    l->addWidget(m_date, 1);
    setFocusProxy(m_date);
    connect(m_tick, &QCheckBox::toggled, this, [this](bool on) {
        m_date->setEnabled(on);
        emit changed();
    });
    connect(m_date, &QDateEdit::dateChanged, this, &DatedBox::changed);
}

bool DatedBox::isChecked() const { return m_tick->isChecked(); }
// Setting the state it already has emits nothing, as toggled fires on a real change.
void DatedBox::setChecked(bool on) { m_tick->setChecked(on); }
QDate DatedBox::date() const { return m_date->date(); }
void DatedBox::setDate(const QDate &d) { m_date->setDate(d); }

} // namespace ui
