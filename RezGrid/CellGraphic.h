// A cell's decoration besides its text: check box, radio group, bitmap,
// icon, picture, image-list image, comment, button, progress bar or pie,
// range indicator, marker or rotated text. One TCellGraphic hangs in the
// graphic field of a cell's TCellProperties, which frees it with the record.
#pragma once

#include <cstdint>
#include <string>

#include "Classes.h"
#include "Graphics.h"
#include "RezObj.h"
#include "Types.h"

enum TCellType {
    ctBitmap, ctIcon, ctNone, ctImageList, ctCheckBox, ctDataCheckBox, ctRotated, ctDataImage, ctNode,
    ctRadio, ctEmpty, ctImages, ctPicture, ctFilePicture, ctValue, ctProgress, ctComment, ctButton,
    ctBitButton, ctVirtCheckBox, ctRowCheckBox, ctProgressPie, ctSummary, ctRangeIndicator, ctXPProgress,
    ctInterface
};
enum TCellVAlign { vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull };
enum TCellHAlign { haLeft, haRight, haCenter, haBeforeText, haAfterText, haFull };
enum TStretchMode { noStretch, Stretch, StretchWithAspectRatio, Shrink, ShrinkWithAspectRatio };

class TCellGraphic : public TPersistent {
public:
    TCellGraphic() = default;
    ~TCellGraphic() override;
    TCellGraphic(const TCellGraphic&) = delete;
    TCellGraphic& operator=(const TCellGraphic&) = delete;

    // Every field but the object and the icon.
    void Assign(TPersistent* Source) override;

    // The bitmap, picture, file picture, radio strings or image-index list,
    // by kind. Owned when CellCreated is set (an image-index list always).
    TObject* CellObject() const { return FObject; }
    void SetCellObject(TObject* Value) { FObject = Value; }
    // The icon of ctIcon; owned when CellCreated is set.
    TIcon* CellIcon() const { return FIcon; }
    void SetCellIcon(TIcon* Value) { FIcon = Value; }

    void SetBitmap(TBitmap* Bitmap, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign);
    void SetIcon(TIcon* Icon, TCellHAlign HAlign, TCellVAlign VAlign);
    void SetPicture(TPicture* Picture, bool Transparent, TStretchMode StretchMode, int Padding,
                    TCellHAlign HAlign, TCellVAlign VAlign);
    void SetFilePicture(TFilePicture* Picture, bool Transparent, TStretchMode StretchMode, int Padding,
                        TCellHAlign HAlign, TCellVAlign VAlign);
    // ctDataCheckBox when Data, else ctCheckBox.
    void SetCheckBox(bool Value, bool Data, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign);
    void SetDataImage(int Index, TCellHAlign HAlign, TCellVAlign VAlign);
    void SetImageIdx(int Index, TCellHAlign HAlign, TCellVAlign VAlign);
    // A new, owned image-index list for cell (Col, Row) reporting to Notify.
    void SetMultiImage(int Col, int Row, bool Dir, TCellHAlign HAlign, TCellVAlign VAlign,
                       TImageChangeEvent Notify);
    void SetButton(int Width, int Height, const std::string& Caption, TCellHAlign HAlign, TCellVAlign VAlign);
    void SetBitButton(int Width, int Height, const std::string& Caption, TBitmap* Bitmap, TCellHAlign HAlign,
                      TCellVAlign VAlign);
    // Rotated text; the angle is brought into 0..360.
    void SetAngle(int16_t Angle);

    // Drawn size of a picture (ctPicture, ctFilePicture) in a cell of
    // Width by Height pixels, after the padding in CellIndex.
    TPoint GetPictureSize(int Width, int Height) const;

    TCellType CellType = ctNone;
    TCellVAlign CellVAlign = vaTop;
    TCellHAlign CellHAlign = haLeft;
    // Image index, radio index, padding, or button size (width in the low
    // 16 bits, height in the high 16 bits).
    int CellIndex = 0;
    bool CellTransparent = false;
    // The table created the object or icon and frees it with the graphic.
    bool CellCreated = false;
    // Check state, radio direction (true = horizontal), button pushed,
    // progress "formatted" flag, range-indicator flag, multi-image direction
    // (true = horizontal).
    bool CellBoolean = false;
    // Rotation angle, picture stretch mode, radio item count, progress-pie
    // value, comment colour, range of a range indicator.
    int CellAngle = 0;
    // Button offset inside the cell: x in the low 16 bits, y in the high 16.
    double CellValue = 0;
    // Progress minimum and maximum, or marker position and length.
    int CellErrFrom = 0;
    int CellErrLen = 0;
    // Comment text, button caption, progress format.
    std::string CellText;
    // Colours of progress bars, pies and range indicators (bar, text, and
    // the gradient ends of the Ex form; negative and positive colour of a
    // range indicator in CellColor and CellColorTo).
    TColor CellColor = clNone;
    TColor CellTextColor = clNone;
    TColor CellColorTo = clNone;
    TColor CellTextColorTo = clNone;
    // Row node (ctNode): rows covered, the node row included (0: up to the
    // next node row), contracted, sub-node count, and the column a sub-group
    // was made on (-1 for other nodes).
    int NodeSpan = 0;
    bool NodeContracted = false;
    int NodeSubCount = 0;
    int NodeTag = -1;

private:
    void FreeObjects();

    TObject* FObject = nullptr;
    TIcon* FIcon = nullptr;
};
