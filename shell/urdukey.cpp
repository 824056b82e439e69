/*
 * Turns Latin key presses in a line edit into Urdu letters. An event filter passes each
 * single-character key press to UrduKey, which looks it up in a fixed table; the result tells the
 * filter to insert a letter, swallow the key or leave it to the box. Three keys bypass the table
 * and edit the box directly.
 */
#include "urdukey.h"

#include <QEvent>
#include <QFont>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const QHash<char16_t, char16_t> &keyMap()
{
    // A value of 0 marks a key that types nothing, such as 'E'. The brackets are swapped because
    // right-to-left text draws them mirrored: '(' stores ')', which shows as '('.
    static const QHash<char16_t, char16_t> m = {
        {u'+', 0x0622}, {u'=', 0x0624}, {u'-', 0x0623}, {u'`', 0x064B}, {u'~', 0x064D}, {u'*', 0x064C},
        {u'A', 0x0622}, {u'a', 0x0627}, {u'B', 0x0650}, {u'b', 0x0628}, {u'C', 0x062B}, {u'c', 0x0686},
        {u'D', 0x0688}, {u'd', 0x062F}, {u'E', 0},      {u'e', 0x0639}, {u'F', 0},      {u'f', 0x0641},
        {u'G', 0x063A}, {u'g', 0x06AF}, {u'H', 0x062D}, {u'h', 0x06BE}, {u'I', 0x0626}, {u'i', 0x0649},
        {u'%', 0x064A}, {u'$', 0x0626}, {u'J', 0x0636}, {u'j', 0x062C}, {u'K', 0x062E}, {u'k', 0x0643},
        {u'L', 0},      {u'l', 0x0644}, {u'M', 0x0627}, {u'm', 0x0645}, {u'N', 0x06BA}, {u'n', 0x0646},
        {u'O', 0x0629}, {u'o', 0x06C1}, {u'P', 0x064F}, {u'p', 0x067E}, {u'Q', 0x00B8}, {u'q', 0x0642},
        {u'r', 0x0631}, {u'S', 0x0635}, {u's', 0x0633}, {u't', 0x062A}, {u'U', 0x2018}, {u'u', 0x0621},
        {u'V', 0x0638}, {u'v', 0x0637}, {u'W', u'{'},   {u'w', 0x0648}, {u'x', 0x0634}, {u'Y', 0},
        {u'y', 0x06D2}, {u'Z', 0x0630}, {u'z', 0x0632}, {u'(', u')'},   {u')', u'('},
    };
    return m;
}

// Keys whose letter goes in at the caret: rreh, tteh and jeh.
char16_t insertedLetter(char16_t key)
{
    switch (key) {
    case u'R': return 0x0691;
    case u'T': return 0x0679;
    case u'X': return 0x0698;
    default: return 0;
    }
}

class UrduKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *box = qobject_cast<QLineEdit *>(watched);
        auto *ke = static_cast<QKeyEvent *>(event);
        const QString text = ke->text();
        // Ctrl and Alt combinations pass through untouched, so shortcuts such as copy keep
        // working; so do keys without text, such as the arrows.
        if (!box || text.size() != 1 || (ke->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
            return false;
        const char16_t key = text.at(0).unicode();
        const char16_t typed = UrduKey(key, box);
        if (typed == key)
            return false;
        // insert() replaces a selection. For the three keys that UrduKey puts in itself, typed is
        // 0 and the key is just swallowed.
        if (typed != 0)
            box->insert(QString(QChar(typed)));
        return true;
    }
};

} // namespace

char16_t UrduKey(char16_t key, QLineEdit *box)
{
    const auto &map = keyMap();
    // Tested by presence, not by value, since a stored 0 is a real answer.
    if (auto it = map.constFind(key); it != map.constEnd())
        return it.value();
    const char16_t letter = insertedLetter(key);
    if (!letter)
        return key;
    if (box) {
        // A selection is not replaced: the letter goes in at its start.
        const int p = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
        QString t = box->text();
        t.insert(qBound(0, p, int(t.size())), QChar(letter));
        box->setText(t);
        // setText() leaves the caret at the end, so it is put back: R at caret 1 in "ab" gives
        // three characters and caret 2.
        box->setCursorPosition(p + 1);
    }
    return 0;
}

void installUrduKeyboard(QLineEdit *box)
{
    if (!box)
        return;
    QFont f = box->font();
    f.setFamilies({QStringLiteral("Noto Nastaliq Urdu"), QStringLiteral("Noto Naskh Arabic"),
                   QStringLiteral("Noto Sans Arabic")});
    box->setFont(f);
    box->setLayoutDirection(Qt::RightToLeft);
    box->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);   // not mirrored to the left by the RTL direction
    // The box is the filter's parent and deletes it.
    box->installEventFilter(new UrduKeyFilter(box));
}
