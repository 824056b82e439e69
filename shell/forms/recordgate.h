#pragma once
// The write gate (shell/writegate.h) of a record window's button that writes, made when it is
// pressed: shut without a word when the window does not allow `word` ("ADD NEW", "EDIT", "DELETE");
// else the login's rights for the window's key as read now, refused with `refusal` (by default
// "You are not allowed to save / update / delete this record."). The frame's Save, Update and
// Delete hold one while they write; a window's own writing buttons hold one the same way.
#include "shell/writegate.h"

class RecordWindow;

shell::WriteGate recordGate(const RecordWindow &window, const QString &word, const QString &refusal = {});
