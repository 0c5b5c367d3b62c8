// The rich edit control, as far as the table's rich-text cells use it: its
// content as rich text and as plain text. Without a window it keeps the
// content only; the host shows it when one exists.
#pragma once

#include <string>
#include <string_view>

#include "Controls.h"

class TStream;

// The plain text a rich edit shows for rich text: control words and
// destinations dropped, paragraphs as CR LF, "\'hh" bytes in code page 932,
// "\uN" characters, other characters as they stand (UTF-8). The closing
// paragraph mark is not part of the text.
std::string RtfToPlainText(std::string_view Rtf);
// Rich text of a plain text: one paragraph per line, every character that is
// not plain ASCII as "\uN?".
std::string PlainTextToRtf(std::string_view Text);

class TRichEdit : public TWinControl {
public:
    explicit TRichEdit(TComponent* AOwner) : TWinControl(AOwner) {}

    // The rest of Stream: rich text when it starts with "{\rtf", else plain text.
    void LoadFromStream(TStream* Stream);
    // The content as rich text (an empty document has its header too).
    void SaveToStream(TStream* Stream) const;
    void Clear();
    // Plain text; setting it drops the formatting.
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);
    std::string RichText() const { return FRtf.empty() ? PlainTextToRtf(FText) : FRtf; }

private:
    std::string FText;
    std::string FRtf;   // as loaded, kept while the text is not changed
};
