#pragma once
// The encoded form of login names, login types, rights strings and rights objects, and the
// rights letters. Plain functions: no database, no windows.
#include <QString>

namespace encoded {

// The one fixed choice shared by every reader and writer of the encoded columns.
constexpr char16_t Mask = 0x1F;          // keeps codes below 128 below 128
constexpr char16_t Marker = 0x00A4;      // ends the text when it is shorter than the width
constexpr char16_t FillerFirst = u'0';   // filler codes: '0'..'z', no blank, apostrophe or marker
constexpr char16_t FillerLast = u'z';

// Widths of the encoded columns.
constexpr int LoginWidth = 50;           // login name, login type name of a login
constexpr int ObjectNameWidth = 40;      // caption and menu key of a rights object
constexpr int ObjectTypeWidth = 15;
constexpr int ObjectLettersWidth = 20;
constexpr int RightsWidth = 500;         // a rights string

} // namespace encoded

// Exactly `width` characters: the text cut to `width`, each character combined with the mask,
// then the marker and random filler when shorter.
QString EncodeText(const QString &text, int width);
// The plain text of an encoded one (what comes before the first marker, unmasked).
QString DecodeText(const QString &encoded);

// "NOTHING", "ALLOWED" or "ALLOWED" followed by some of "ADD NEW", "EDIT", "DELETE", "PRINT".
QString RightsText(const QString &letter);

namespace rights {
// What a rights letter allows, and the letter for a set of permissions.
struct Flags {
    bool allowed = false, addNew = false, edit = false, erase = false, print = false;
    bool operator==(const Flags &) const = default;
};
Flags flagsOf(QChar letter);
// The letter that gives exactly these permissions; 'N' when not allowed. Every combination has
// a letter except "not allowed but ..." which reads as nothing.
QChar letterOf(const Flags &f);
// The rights string of a login that may do everything.
QString allowAll();
} // namespace rights
