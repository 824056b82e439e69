/*
 * Compiles the text of a report formula into a tree of nodes once, and evaluates that tree against
 * a Scope as often as needed. Parser is a recursive descent parser with one method for each level
 * of precedence, each calling the next tighter one for its operands. Names are turned into Refs by
 * the caller's Resolver while parsing, so an unknown name fails at compile time, and evaluation
 * only asks the Scope for the Ref's value. Syntax errors are thrown as Error with the whole
 * formula in the message. Evaluation does not change the tree.
 */
#include "expression.h"

#include "reporterror.h"

#include <vector>

namespace report {

// One node of the compiled tree; op decides which of the other fields count: constant for Const,
// ref for Name, function and args for Call, args alone for the operators. A new node is a Const
// with a default Value, which is what the word null compiles to.
struct ExprNode {
    enum Op : quint8 { Const, Name, Neg, Not, Add, Sub, Mul, Div, Cat, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Call };
    Op op = Const;
    Value constant;
    Ref ref;
    QString function;
    std::vector<std::unique_ptr<ExprNode>> args;
};

namespace {

class Parser {
public:
    Parser(const QString &text, const Resolver &resolve) : m_s(text), m_resolve(resolve) {}

    // The whole text must be used up: "1 2" parses the 1 and then fails on the "2" left over.
    std::unique_ptr<ExprNode> parseAll()
    {
        auto n = parseOr();
        skipSpace();
        if (m_i < m_s.size()) fail(QStringLiteral("unexpected \"%1\"").arg(m_s.mid(m_i)));
        return n;
    }

private:
    [[noreturn]] void fail(const QString &why) const
    {
        throw Error(QStringLiteral("Report formula \"%1\": %2").arg(m_s, why));
    }
    // Moves m_i past blanks. peek and peekWord call it first, so blanks may stand between any two
    // tokens, and they stay skipped even when the token sought is not there.
    void skipSpace() { while (m_i < m_s.size() && m_s.at(m_i).isSpace()) ++m_i; }
    // Consumes the word when it is next, in any letter case, and otherwise leaves it. The
    // character after it must not continue a name: in "order" the "or" is followed by "d", so it
    // is not taken as the operator.
    bool peekWord(const char *w)
    {
        skipSpace();
        const QLatin1String word(w);
        if (m_s.mid(m_i, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
        const int end = m_i + int(word.size());
        if (end < m_s.size() && (m_s.at(end).isLetterOrNumber() || m_s.at(end) == u'_')) return false;
        m_i = end;
        return true;
    }
    // Consumes the symbol when it is next. It compares the beginning only, so "<" also matches the
    // start of "<=", and the caller must try longer symbols first.
    bool peek(const char *sym)
    {
        skipSpace();
        const QLatin1String s(sym);
        if (!m_s.mid(m_i).startsWith(s)) return false;
        m_i += int(s.size());
        return true;
    }
    static std::unique_ptr<ExprNode> binary(ExprNode::Op op, std::unique_ptr<ExprNode> a, std::unique_ptr<ExprNode> b)
    {
        auto n = std::make_unique<ExprNode>();
        n->op = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }
    // The loosest level, and the one that parentheses and function arguments start again from.
    // From loose to tight the levels are: or, and, not, comparison, &, + and -, * and /, unary
    // minus.
    std::unique_ptr<ExprNode> parseOr()
    {
        auto a = parseAnd();
        while (peekWord("or")) a = binary(ExprNode::Or, std::move(a), parseAnd());
        return a;
    }
    std::unique_ptr<ExprNode> parseAnd()
    {
        auto a = parseNot();
        while (peekWord("and")) a = binary(ExprNode::And, std::move(a), parseNot());
        return a;
    }
    // Looser than a comparison, so "not a = b" means not (a = b). It calls itself for its operand,
    // which allows "not not a".
    std::unique_ptr<ExprNode> parseNot()
    {
        if (peekWord("not")) {
            auto n = std::make_unique<ExprNode>();
            n->op = ExprNode::Not;
            n->args.push_back(parseNot());
            return n;
        }
        return parseCompare();
    }
    // Takes at most one comparison: in "a = b = c" the second "=" is left over and the formula
    // fails, while "(a = b) = c" is accepted.
    std::unique_ptr<ExprNode> parseCompare()
    {
        auto a = parseCat();
        // Longest symbols first.
        static const std::pair<const char *, ExprNode::Op> ops[] = {
            {"<>", ExprNode::Ne}, {"<=", ExprNode::Le}, {">=", ExprNode::Ge},
            {"=", ExprNode::Eq}, {"<", ExprNode::Lt}, {">", ExprNode::Gt}};
        for (const auto &[sym, op] : ops)
            if (peek(sym)) return binary(op, std::move(a), parseCat());
        return a;
    }
    // Looser than + and -, so 'No ' & 1 + 2 adds first and then joins the text of the sum.
    std::unique_ptr<ExprNode> parseCat()
    {
        auto a = parseSum();
        while (peek("&")) a = binary(ExprNode::Cat, std::move(a), parseSum());
        return a;
    }
    // The loop makes equal operators group from the left: 10 - 3 - 2 becomes (10 - 3) - 2 = 5.
    // Recursion on the right-hand side would give 10 - (3 - 2) = 9.
    std::unique_ptr<ExprNode> parseSum()
    {
        auto a = parseProduct();
        for (;;) {
            if (peek("+")) a = binary(ExprNode::Add, std::move(a), parseProduct());
            else if (peek("-")) a = binary(ExprNode::Sub, std::move(a), parseProduct());
            else return a;
        }
    }
    std::unique_ptr<ExprNode> parseProduct()
    {
        auto a = parseUnary();
        for (;;) {
            if (peek("*")) a = binary(ExprNode::Mul, std::move(a), parseUnary());
            else if (peek("/")) a = binary(ExprNode::Div, std::move(a), parseUnary());
            else return a;
        }
    }
    // Binds tighter than * and /, so -a * b is (-a) * b. The sign of a negative number is also
    // read here, since a number in parsePrimary starts with a digit or a point.
    std::unique_ptr<ExprNode> parseUnary()
    {
        if (peek("-")) {
            auto n = std::make_unique<ExprNode>();
            n->op = ExprNode::Neg;
            n->args.push_back(parseUnary());
            return n;
        }
        return parsePrimary();
    }
    std::unique_ptr<ExprNode> parsePrimary()
    {
        skipSpace();
        if (m_i >= m_s.size()) fail(QStringLiteral("unexpected end"));
        const QChar c = m_s.at(m_i);
        if (c == u'(') {
            ++m_i;
            auto n = parseOr();
            if (!peek(")")) fail(QStringLiteral("missing \")\""));
            return n;
        }
        if (c == u'\'') {
            QString text;
            ++m_i;
            for (;;) {
                if (m_i >= m_s.size()) fail(QStringLiteral("unclosed text"));
                if (m_s.at(m_i) == u'\'') {
                    // A doubled quote inside a text stands for one quote: 'it''s' gives it's. A
                    // single quote ends the text.
                    if (m_i + 1 < m_s.size() && m_s.at(m_i + 1) == u'\'') { text += u'\''; m_i += 2; continue; }
                    ++m_i;
                    break;
                }
                text += m_s.at(m_i++);
            }
            auto n = std::make_unique<ExprNode>();
            n->constant = Value::text(text);
            return n;
        }
        if (c.isDigit() || c == u'.') {
            // Digits and points are collected as one run and Decimal::parse judges the whole of
            // it, so "1.2.3" reaches it as a single number and not as two.
            const int start = m_i;
            while (m_i < m_s.size() && (m_s.at(m_i).isDigit() || m_s.at(m_i) == u'.')) ++m_i;
            Decimal d;
            if (!Decimal::parse(m_s.mid(start, m_i - start), &d)) fail(QStringLiteral("bad number"));
            auto n = std::make_unique<ExprNode>();
            n->constant = Value::number(d);
            return n;
        }
        if (c.isLetter() || c == u'_') {
            const int start = m_i;
            while (m_i < m_s.size() && (m_s.at(m_i).isLetterOrNumber() || m_s.at(m_i) == u'_')) ++m_i;
            const QString name = m_s.mid(start, m_i - start);
            // A name followed by a parenthesis, even after blanks, is a function call and does not
            // go to the resolver. The name is put in lower case because the arity table and
            // evalNode compare it that way.
            if (peek("(")) return parseCall(name.toLower());
            auto n = std::make_unique<ExprNode>();
            // The words true, false and null are taken before the resolver is asked, so a field of
            // such a name cannot be reached from a formula.
            if (name.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) { n->constant = Value::boolean(true); return n; }
            if (name.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) { n->constant = Value::boolean(false); return n; }
            if (name.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return n;
            n->op = ExprNode::Name;
            // Resolved once, here; a Ref of kind None is the resolver's way of saying that it does
            // not know the name.
            n->ref = m_resolve(name);
            if (n->ref.kind == Ref::None) fail(QStringLiteral("unknown name \"%1\"").arg(name));
            return n;
        }
        fail(QStringLiteral("unexpected \"%1\"").arg(c));
    }
    // Entered with the opening parenthesis already consumed. Checking the name and the number of
    // arguments here lets evalNode use its arguments without checking; only round, which may have
    // one or two, looks at the count again. A new function needs an entry here and a branch in
    // evalNode.
    std::unique_ptr<ExprNode> parseCall(const QString &fn)
    {
        static const QHash<QString, std::pair<int, int>> arity = {
            {QStringLiteral("iif"), {3, 3}}, {QStringLiteral("max"), {2, 2}}, {QStringLiteral("min"), {2, 2}},
            {QStringLiteral("abs"), {1, 1}}, {QStringLiteral("round"), {1, 2}}, {QStringLiteral("isnull"), {1, 1}},
            {QStringLiteral("blank"), {1, 1}}, {QStringLiteral("upper"), {1, 1}}, {QStringLiteral("trim"), {1, 1}}};
        if (!arity.contains(fn)) fail(QStringLiteral("unknown function \"%1\"").arg(fn));
        auto n = std::make_unique<ExprNode>();
        n->op = ExprNode::Call;
        n->function = fn;
        if (!peek(")")) {
            do n->args.push_back(parseOr()); while (peek(","));
            if (!peek(")")) fail(QStringLiteral("missing \")\""));
        }
        const auto [lo, hi] = arity.value(fn);
        if (int(n->args.size()) < lo || int(n->args.size()) > hi)
            fail(QStringLiteral("wrong number of arguments to %1").arg(fn));
        return n;
    }

    QString m_s;
    int m_i = 0;
    // Held by reference, so the resolver must outlive the parser. In compile it does, as the
    // parser is a local there.
    const Resolver &m_resolve;
};

} // namespace

// Gives a negative number, 0 or a positive number. Two dates compare by time; numbers, booleans
// and nulls compare as numbers, except two nulls; everything else compares as text without regard
// to case. So the texts '10' and '9' compare by their characters, and '10' comes first.
int compareValues(const Value &a, const Value &b)
{
    if (a.kind == Value::DateTime && b.kind == Value::DateTime)
        return a.dt < b.dt ? -1 : (a.dt > b.dt ? 1 : 0);
    const bool numeric = (a.kind == Value::Number || a.kind == Value::Bool || a.kind == Value::Null)
        && (b.kind == Value::Number || b.kind == Value::Bool || b.kind == Value::Null);
    if (numeric && !(a.isNull() && b.isNull())) {
        const Decimal x = a.toNumber(), y = b.toNumber();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return QString::compare(a.toText(), b.toText(), Qt::CaseInsensitive);
}

namespace {

int compare(const Value &a, const Value &b) { return compareValues(a, b); }

// Computes a node's value from its arguments, recursively.
Value evalNode(const ExprNode &n, const Scope &s)
{
    // An argument is evaluated when arg is called and again at each further call, not beforehand.
    // That is why max, min and blank keep the values they use twice in locals.
    auto arg = [&](int i) { return evalNode(*n.args[size_t(i)], s); };
    switch (n.op) {
    case ExprNode::Const: return n.constant;
    case ExprNode::Name: return s.ref(n.ref);
    case ExprNode::Neg: return Value::number(-arg(0).toNumber());
    case ExprNode::Not: return Value::boolean(!arg(0).truthy());
    case ExprNode::Add: return Value::number(arg(0).toNumber() + arg(1).toNumber());
    case ExprNode::Sub: return Value::number(arg(0).toNumber() - arg(1).toNumber());
    case ExprNode::Mul: return Value::number(arg(0).toNumber() * arg(1).toNumber());
    case ExprNode::Div: return Value::number(arg(0).toNumber() / arg(1).toNumber());
    case ExprNode::Cat: return Value::text(arg(0).toText() + arg(1).toText());
    case ExprNode::Eq: return Value::boolean(compare(arg(0), arg(1)) == 0);
    case ExprNode::Ne: return Value::boolean(compare(arg(0), arg(1)) != 0);
    case ExprNode::Lt: return Value::boolean(compare(arg(0), arg(1)) < 0);
    case ExprNode::Gt: return Value::boolean(compare(arg(0), arg(1)) > 0);
    case ExprNode::Le: return Value::boolean(compare(arg(0), arg(1)) <= 0);
    case ExprNode::Ge: return Value::boolean(compare(arg(0), arg(1)) >= 0);
    // The C++ operators stop early: the right side is not evaluated when the left one already
    // decides the result. The same holds for or.
    case ExprNode::And: return Value::boolean(arg(0).truthy() && arg(1).truthy());
    case ExprNode::Or: return Value::boolean(arg(0).truthy() || arg(1).truthy());
    case ExprNode::Call: break;
    }
    const QString &f = n.function;
    // Only the branch chosen is evaluated, so iif(b = 0, 0, a / b) does not divide when b is 0.
    if (f == u"iif") return arg(0).truthy() ? arg(1) : arg(2);
    // Returns the argument itself, so its kind is kept, and the first one when both compare equal.
    // min does the same.
    if (f == u"max") { const Value a = arg(0), b = arg(1); return compare(a, b) >= 0 ? a : b; }
    if (f == u"min") { const Value a = arg(0), b = arg(1); return compare(a, b) <= 0 ? a : b; }
    if (f == u"abs") return Value::number(arg(0).toNumber().abs());
    if (f == u"round") {
        const int places = n.args.size() > 1 ? int(arg(1).toNumber().units() / Decimal::Scale) : 0;
        // The places are held between 0 and 4: round(x, 7) rounds to 4 places. Without a second
        // argument it rounds to a whole number.
        return Value::number(arg(0).toNumber().rounded(qBound(0, places, 4)));
    }
    if (f == u"isnull") return Value::boolean(arg(0).isNull());
    if (f == u"blank") { const Value a = arg(0); return Value::boolean(a.isNull() || a.toText().trimmed().isEmpty()); }
    if (f == u"upper") return Value::text(arg(0).toText().toUpper());
    if (f == u"trim") return Value::text(arg(0).toText().trimmed());
    return {};
}

// Searches the whole tree, including branches that an evaluation may skip, such as both results of
// an iif.
bool nodeUses(const ExprNode &n, Ref::Kind k)
{
    if (n.op == ExprNode::Name && n.ref.kind == k) return true;
    for (const auto &a : n.args)
        if (nodeUses(*a, k)) return true;
    return false;
}

} // namespace

// Throws Error for a formula that does not parse, so an Expression returned from here has a root.
Expression Expression::compile(const QString &text, const Resolver &resolve)
{
    Expression e;
    e.m_text = text;
    Parser p(text, resolve);
    e.m_root = p.parseAll();
    return e;
}

// An Expression that was not compiled has no root: it evaluates to a default Value, and uses
// answers false for it.
Value Expression::eval(const Scope &scope) const
{
    return m_root ? evalNode(*m_root, scope) : Value();
}

bool Expression::uses(Ref::Kind kind) const
{
    return m_root && nodeUses(*m_root, kind);
}

} // namespace report
