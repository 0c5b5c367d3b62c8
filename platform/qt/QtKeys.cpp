/*
 * Turns a Qt key press into the two forms the class library works with: a virtual key and the
 * characters typed. The two functions share no state and do not call each other. The virtual key
 * depends on Qt's key and the keypad modifier alone, while the characters also depend on Ctrl, Alt
 * and the text Qt delivered. A result of 0 or an empty string means there is nothing to report.
 */
#include "QtKeys.h"

#include "Windows.h"

namespace {
// Virtual keys of the punctuation keys (US layout positions).
constexpr int VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
              VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC,
              VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2;
}  // namespace

int VirtualKeyOf(int QtKey, Qt::KeyboardModifiers Modifiers)
{
    // Qt numbers letters, digits and function keys in unbroken runs, as the virtual keys do, so an
    // offset is enough: Key_C is Key_A + 2 and gives 'A' + 2, which is 'C'.
    if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z)
        return 'A' + (QtKey - Qt::Key_A);
    // Key_5 becomes VK_NUMPAD5 with the keypad modifier and '5' without it.
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
        return (Modifiers & Qt::KeypadModifier) ? VK_NUMPAD0 + (QtKey - Qt::Key_0) : '0' + (QtKey - Qt::Key_0);
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
        return VK_F1 + (QtKey - Qt::Key_F1);
    // Qt uses one code for an operator wherever it was typed; only this modifier tells the
    // keypad's key from the main block's.
    const bool keypad = Modifiers & Qt::KeypadModifier;
    switch (QtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Meta: return VK_LWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : '8';
    case Qt::Key_Plus: return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period: return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
    case Qt::Key_At: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
    case Qt::Key_yen: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
    case Qt::Key_AsciiCircum: return VK_OEM_7;
    case Qt::Key_Underscore: return VK_OEM_102;
    // Qt names the symbol that Shift produced, while a virtual key names the key itself, so '!'
    // goes back to the digit key it is typed with.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_Ampersand: return '6';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return 0;
    }
}

std::u16string CharsOf(int QtKey, Qt::KeyboardModifiers Modifiers, const QString& Text)
{
    // These keys are settled before modifiers and text are looked at, so Ctrl+Enter still gives
    // "\r".
    switch (QtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return u"\r";
    case Qt::Key_Escape: return u"\x1B";
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return u"\t";
    case Qt::Key_Backspace: return u"\b";
    default: break;
    }
    // Ctrl together with Alt falls through to the text, because AltGr can arrive as that pair and
    // types real characters. Ctrl+C gives 1 + 2 = 3.
    if ((Modifiers & Qt::ControlModifier) && !(Modifiers & Qt::AltModifier)) {
        if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z)
            return std::u16string(1, char16_t(1 + QtKey - Qt::Key_A));
        return {};
    }
    std::u16string out;
    // Control characters and DEL are dropped. The loop goes by UTF-16 units, so a character beyond
    // 0xFFFF stays a surrogate pair of two units.
    for (QChar c : Text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            out += char16_t(c.unicode());
    return out;
}
