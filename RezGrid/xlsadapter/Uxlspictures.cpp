#include "Uxlspictures.h"

Word ComputeAldusChecksum(const TMetafileHeader& Header) {
    const Word Words[10] = {
        static_cast<Word>(Header.Key),      static_cast<Word>(Header.Key >> 16),
        Header.Handle,                      static_cast<Word>(Header.Left),
        static_cast<Word>(Header.Top),      static_cast<Word>(Header.Right),
        static_cast<Word>(Header.Bottom),   Header.Inch,
        static_cast<Word>(Header.Reserved), static_cast<Word>(Header.Reserved >> 16),
    };
    Word Sum = 0;
    for (Word W : Words) Sum ^= W;
    return Sum;
}
