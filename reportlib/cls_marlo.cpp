/*
 * Expands the one template list twice, into a lookup table and into the method bodies, so names,
 * positions and methods keep the same order. byPosition finds a method in the table and calls it,
 * which builds a new report.
 */
#include "cls_marlo.h"

#include "report.h"
#include "reporterror.h"

namespace {

struct Entry { const char *name; Cls_Marlo::Method method; };

#define MARLO_ENTRY(name) {#name, &Cls_Marlo::name},
const Entry kMethods[] = {MARLO_TEMPLATES(MARLO_ENTRY)};
#undef MARLO_ENTRY
// The range checks below use MethodCount as the table's size, so a list of another length must
// stop the build.
static_assert(std::size(kMethods) == Cls_Marlo::MethodCount);

// The method's name is also the resource's: rpt_SlipA reads ":/reports/rpt_SlipA.json".
std::shared_ptr<report::Report> newReport(const char *name)
{
    // Each call: a fresh object; the template itself is read once and shared read-only.
    return std::make_shared<report::Report>(
        report::loadTemplate(QStringLiteral(":/reports/%1.json").arg(QLatin1String(name))));
}

} // namespace

#define MARLO_DEFINE_METHOD(name) \
    std::shared_ptr<report::Report> Cls_Marlo::name() const { return newReport(#name); }
MARLO_TEMPLATES(MARLO_DEFINE_METHOD)
#undef MARLO_DEFINE_METHOD

QString Cls_Marlo::methodName(int position)
{
    // Positions start at 1, the table at 0.
    return position >= 1 && position <= MethodCount ? QLatin1String(kMethods[position - 1].name) : QString();
}

Cls_Marlo::Method Cls_Marlo::method(int position)
{
    return position >= 1 && position <= MethodCount ? kMethods[position - 1].method : nullptr;
}

std::shared_ptr<report::Report> Cls_Marlo::byPosition(int position) const
{
    const Method m = method(position);
    if (!m) throw report::Error(QStringLiteral("The report library has no method %1.").arg(position));
    return (this->*m)();
}
